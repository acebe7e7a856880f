/*
 * Checks how a press is shared between a button and the draggable list around it. The fixture
 * nests the button in a list whose probe records drag callbacks, and injected press, move and
 * release events decide which of the two responds. Small movement leaves the press to the button;
 * larger movement hands it to the list and cancels the click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_handler.h"
#include "ui_world.h"

namespace {

using engine::Vec2;

// A list-like parent that follows drags and records them.
class DragProbe : public engine::Component, public engine::PointerDragHandler {
 public:
  void OnBeginDrag(const engine::PointerEvent& e) override { Note("begin", e); }
  void OnDrag(const engine::PointerEvent& e) override { Note("drag", e); }
  void OnEndDrag(const engine::PointerEvent& e) override { Note("end", e); }
  // The position fields are overwritten on each callback, so they describe the latest event, while
  // the names pile up in order.
  void Note(const char* what, const engine::PointerEvent& e) {
    listEvents.push_back(what);
    lastDelta = e.delta;
    lastPress = e.pressPosition;
  }
  std::vector<std::string> listEvents;
  Vec2 lastDelta{}, lastPress{};
};

struct DragFixture {
  DragFixture() {
    canvas = world.AddCanvas();
    list = ui_test::AddImage(canvas->GetNode(), "List", 600);
    drag = list->AddComponent<DragProbe>();
    engine::Node* item = ui_test::AddImage(list, "Item", 200);
    // The listener captures this, so the fixture must not be copied or moved while its world is in
    // use.
    item->AddComponent<engine::Button>()->AddListener([this] { ++clicks; });
  }
  ui_test::UiWorld world;
  engine::Canvas* canvas = nullptr;
  engine::Node* list = nullptr;
  DragProbe* drag = nullptr;
  int clicks = 0;
};

TEST(PointerDrag, MovingPastTheThresholdDragsAndTakesThePressFromTheButton) {
  DragFixture f;
  f.world.Press({360, 640});
  f.world.Move({360, 645});  // under the threshold: still a press
  EXPECT_TRUE(f.drag->listEvents.empty());
  // At 20 pixels from the press the drag starts. This move yields "begin" alone; the two that
  // follow yield a "drag" apiece.
  f.world.Move({360, 660});
  f.world.Move({360, 700});
  f.world.Move({360, 640});  // back over the button
  f.world.Release({360, 640});
  EXPECT_EQ(f.drag->listEvents, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
  EXPECT_EQ(f.drag->lastPress, (Vec2{360, 640}));
  EXPECT_EQ(f.clicks, 0);
}

TEST(PointerDrag, AStillPressClicksTheButtonInsideADragArea) {
  DragFixture f;
  f.world.Press({360, 640});
  f.world.Move({363, 642});
  f.world.Release({363, 642});
  EXPECT_TRUE(f.drag->listEvents.empty());
  EXPECT_EQ(f.clicks, 1);
}

TEST(PointerDrag, DragDeltasFollowThePointer) {
  DragFixture f;
  f.world.Press({360, 640});
  f.world.Move({360, 660});
  f.world.Move({350, 690});
  // The delta is measured from the previous move at (360, 660), not from the press, which would
  // give (-10, 50).
  EXPECT_EQ(f.drag->lastDelta, (Vec2{-10, 30}));
  EXPECT_TRUE(engine::EventSystem::For(f.world.scene)->IsDragging());
  f.world.Release({350, 690});
  EXPECT_FALSE(engine::EventSystem::For(f.world.scene)->IsDragging());
}

}  // namespace
