// Whether a press lands on the interface.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui_input_world.h"
#include "ui/input_util.h"

namespace {

using engine::Vec2;
using spinsight::InputUtil;

// A canvas with two boxes always present and a third in the corner that starts inactive, so by
// default nothing lies at (0, 0).
struct TouchWorld {
  TouchWorld() {
    engine::Node* canvas = h.scene->Root()->CreateChild("Canvas");
    canvas->AddComponent<engine::CanvasScaler>();
    canvas->AddComponent<engine::Canvas>();
    // A plain button-like element at (200, 900) and a "DontDraw" one at (500, 300); a third
    // "DontDraw" element covers the bottom-left corner only when asked.
    AddBox(canvas, "Button", {200, 900}, "UI");
    AddBox(canvas, "Blocker", {500, 300}, "DontDraw");
    corner = AddBox(canvas, "Corner", {0, 0}, "DontDraw");
    corner->SetActive(false);
    h.Frame();
  }
  // Both anchors sit on the parent's lower-left corner, so the position is measured from there and
  // the size is 120 by 120 however large the canvas is.
  engine::Node* AddBox(engine::Node* parent, const char* name, Vec2 at, const char* layer) {
    engine::Node* node = parent->CreateChild(name);
    node->SetLayer(layer);
    auto* rt = node->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->sizeDelta = {120, 120};
    node->SetLocalPosition({at.x, at.y, 0});
    node->AddComponent<engine::Image>();
    return node;
  }
  // Fingers down at these points (none: the mouse at `mouse`), as one frame.
  void Touch(std::initializer_list<Vec2> fingers, Vec2 mouse = {0, 0}) {
    // A test calls this several times without ever releasing, so the earlier pointers have to be
    // dropped first.
    h.input.Reset();
    // Each finger gets its own id; with a shared one, two presses could not count as two touches.
    std::int64_t id = 1;
    for (Vec2 f : fingers) h.input.FeedTouch(engine::PointerPhase::Press, id++, f);
    if (fingers.size() == 0) h.input.FeedMouse(engine::PointerPhase::Press, mouse);
    h.Frame();
  }
  uitest::World h;
  engine::Node* corner = nullptr;
};

// The last point misses both boxes: it is 160 across from the button's position and 140 from the
// blocker's, more than a whole box width of 120.
TEST(InputTouchUi, AnyElementUnderThePointerCountsWhateverItsLayer) {
  TouchWorld w;
  w.Touch({}, {200, 900});
  EXPECT_TRUE(InputUtil::CheckTouchUI());
  w.Touch({}, {500, 300});
  EXPECT_TRUE(InputUtil::CheckTouchUI());
  w.Touch({}, {360, 640});
  EXPECT_FALSE(InputUtil::CheckTouchUI());
}

struct OverCase {
  const char* name;
  std::vector<Vec2> fingers;
  bool hasCorner;
  bool expected;
};

// The two-finger rows put both fingers on one box, yet the answer follows what is at (0, 0): false
// over the blocker, true over the plain button once the corner box is active.
const OverCase kOver[] = {
    {"one touch on a DontDraw element", {{500, 300}}, false, true},
    {"one touch on an element of another layer", {{200, 900}}, false, false},
    {"two touches test (0, 0), where nothing is", {{500, 300}, {505, 305}}, false, false},
    {"two touches test (0, 0), where a DontDraw element is", {{200, 900}, {210, 910}}, true, true},
    {"no touch tests (0, 0)", {}, true, true},
    {"no touch, nothing at (0, 0)", {}, false, false},
};

TEST(InputTouchUi, OnlyTheDontDrawLayerCountsAsOverTheInterface) {
  for (const OverCase& c : kOver) {
    TouchWorld w;
    w.corner->SetActive(c.hasCorner);
    w.h.input.Reset();
    std::int64_t id = 1;
    for (Vec2 f : c.fingers) w.h.input.FeedTouch(engine::PointerPhase::Press, id++, f);
    // The mouse is pressed right on the blocker, so the row that expects false with no touch shows
    // that the mouse position is not what gets tested.
    if (c.fingers.empty()) w.h.input.FeedMouse(engine::PointerPhase::Press, {500, 300});
    w.h.Frame();
    EXPECT_EQ(InputUtil::IsPointerOverUIElement(), c.expected) << c.name;
  }
}

}  // namespace
