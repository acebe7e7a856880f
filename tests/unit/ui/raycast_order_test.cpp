/*
 * Checks which UI nodes a point hits and in what order, topmost first. A small two-canvas tree is
 * built anew for each table row, altered by the row's setup function and raycast at one point, and
 * the names of the hits are compared as a list. Further tests ask whether the pointer is over UI
 * and whether two canvases share one event system.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "ui_world.h"

namespace {

using engine::Vec2;

constexpr Vec2 kCentre{360, 640};

// Canvas A (order 0): Back (full screen), Panel (400²) with Child (100²) and Label (text,
// not a target), then Sibling (100²) drawn after Panel. Canvas B (order 1): Overlay (100²).
struct Tree {
  // Members initialise in the order they are declared, and the tree depends on it: the world must
  // exist before the canvases, and a parent before its children. Declaring Sibling after Panel
  // also makes it the later child, which draws on top.
  ui_test::UiWorld world;
  engine::Canvas* a = world.AddCanvas("A", 0);
  engine::Node* back = ui_test::AddRect(a->GetNode(), "Back",
                                        {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  engine::Node* panel = ui_test::AddImage(a->GetNode(), "Panel", 400);
  engine::Node* child = ui_test::AddImage(panel, "Child", 100);
  // As large as Panel and centred on it, so Label would show up in the lists if its text were a
  // target.
  engine::Node* label = ui_test::AddRect(panel, "Label", {.sizeDelta = {400, 400}});
  engine::Node* sibling = ui_test::AddImage(a->GetNode(), "Sibling", 100);
  engine::Canvas* b = world.AddCanvas("B", 1);
  engine::Node* overlay = ui_test::AddImage(b->GetNode(), "Overlay", 100);

  Tree() {
    back->AddComponent<engine::Image>();
    label->AddComponent<engine::Text>()->raycastTarget = false;
  }

  // Keeps the order of the raycast, since the order is what the cases compare.
  std::vector<std::string> NamesAt(Vec2 p) const {
    std::vector<std::string> names;
    for (const auto& hit : engine::EventSystem::RaycastAll(*world.scene, p))
      names.push_back(hit.node->Name());
    return names;
  }
};

struct RaycastCase {
  const char* name;
  std::function<void(Tree&)> setup;
  Vec2 point;
  std::vector<std::string> expected;
};

// The squares are centred on (360, 640), so the 100-wide ones span x 310 to 410 and Panel spans
// 160 to 560. The point at x = 510 therefore misses the small squares but still hits Panel.
const RaycastCase kCases[] = {
    {"higher canvas first, then reverse drawing order", [](Tree&) {}, kCentre,
     {"Overlay", "Sibling", "Child", "Panel", "Back"}},
    {"canvas order decides, not tree order", [](Tree& t) { t.a->sortingOrder = 2; }, kCentre,
     {"Sibling", "Child", "Panel", "Back", "Overlay"}},
    {"equal orders: the later canvas is on top", [](Tree& t) { t.b->sortingOrder = 0; }, kCentre,
     {"Overlay", "Sibling", "Child", "Panel", "Back"}},
    {"a sibling moved first goes under", [](Tree& t) { t.sibling->SetAsFirstSibling(); }, kCentre,
     {"Overlay", "Child", "Panel", "Back", "Sibling"}},
    {"inactive canvas", [](Tree& t) { t.b->GetNode()->SetActive(false); }, kCentre,
     {"Sibling", "Child", "Panel", "Back"}},
    {"inactive parent hides its subtree", [](Tree& t) { t.panel->SetActive(false); }, kCentre,
     {"Overlay", "Sibling", "Back"}},
    {"image that is not a raycast target",
     [](Tree& t) { t.child->GetComponent<engine::Image>()->raycastTarget = false; }, kCentre,
     {"Overlay", "Sibling", "Panel", "Back"}},
    {"disabled image; its children still count",
     [](Tree& t) { t.panel->GetComponent<engine::Image>()->enabled = false; }, kCentre,
     {"Overlay", "Sibling", "Child", "Back"}},
    {"group that does not block raycasts hides its subtree",
     [](Tree& t) { t.panel->AddComponent<engine::CanvasGroup>()->blocksRaycasts = false; }, kCentre,
     {"Overlay", "Sibling", "Back"}},
    {"a disabled group blocks nothing",
     [](Tree& t) {
       // The flag alone would drop Panel and Child from the list; disabling the group brings both
       // back.
       auto* g = t.panel->AddComponent<engine::CanvasGroup>();
       g->blocksRaycasts = false;
       g->enabled = false;
     },
     kCentre, {"Overlay", "Sibling", "Child", "Panel", "Back"}},
    {"a node scaled to zero is not hit", [](Tree& t) { t.sibling->SetLocalScale({0, 0, 0}); },
     kCentre, {"Overlay", "Child", "Panel", "Back"}},
    {"off the small squares", [](Tree&) {}, {360 + 150, 640}, {"Panel", "Back"}},
    {"outside everything but the background", [](Tree&) {}, {10, 10}, {"Back"}},
    {"a child outside its parent is hit", [](Tree& t) { t.child->SetLocalPosition({300, 0, 0}); },
     {660, 640}, {"Child", "Back"}},
    {"unless a mask clips it",
     [](Tree& t) {
       // Child now spans x 610 to 710, clear of Panel's right edge at 560. The point at 660 hits
       // it until the mask on Panel cuts it off.
       t.child->SetLocalPosition({300, 0, 0});
       t.panel->AddComponent<engine::RectMask>();
     },
     {660, 640}, {"Back"}},
};

TEST(RaycastOrder, EveryTargetUnderThePointTopFirst) {
  for (const RaycastCase& c : kCases) {
    // Setups alter nodes, flags and sorting orders, so a tree carried over from one case would
    // spoil the next.
    Tree tree;
    c.setup(tree);
    EXPECT_EQ(tree.NamesAt(c.point), c.expected) << c.name;
  }
}

TEST(RaycastOrder, PointerOverUiFollowsTheInputPosition) {
  Tree tree;
  // The pointer here is never pressed, so it has to act as a mouse, which has a position while
  // hovering.
  tree.world.input.SetInjectedAsTouch(false);  // a hovering mouse
  tree.world.Move({10, 10});
  EXPECT_TRUE(engine::EventSystem::IsPointerOverUI());
  // Back is the sole target at (10, 10). No move follows before the next check, so the answer has
  // to reflect the tree as it now stands, not the last move.
  tree.back->GetComponent<engine::Image>()->raycastTarget = false;
  EXPECT_FALSE(engine::EventSystem::IsPointerOverUI());
  tree.world.Move(kCentre);
  EXPECT_TRUE(engine::EventSystem::IsPointerOverUI());
}

// Both canvases belong to the same scene, so adding the second must not create a second event
// system.
TEST(RaycastOrder, CanvasAddsOneEventSystemToItsScene) {
  Tree tree;
  EXPECT_EQ(tree.world.scene->FindAll<engine::EventSystem>().size(), 1u);
  EXPECT_EQ(engine::EventSystem::For(tree.world.scene), engine::EventSystem::Current());
}

}  // namespace
