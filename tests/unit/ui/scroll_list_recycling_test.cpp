#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/node.h"
#include "engine/ui/event_system.h"
#include "scroll_list_fixture.h"

namespace {

using ui_test::ScrollListFixture;

// Shown cells of the content node, by their records.
std::set<int> ShownRecords(engine::ScrollListView& list) {
  std::set<int> out;
  for (engine::ScrollCellView* cell : list.ActiveCellViews()) out.insert(cell->dataIndex);
  return out;
}

int ActiveChildren(engine::Node* content) {
  int n = 0;
  for (engine::Node* child : content->Children()) n += child->ActiveSelf() ? 1 : 0;
  return n;
}

TEST(ScrollListRecycling, OnlyTheRecordsInViewHaveAShownCell) {
  ScrollListFixture f;
  f.list->ReloadData(0);
  // 20 records of 100 with 10 between: 0..7 reach into the 800 units of the view.
  EXPECT_EQ(f.list->NumberOfCells(), 20);
  EXPECT_FLOAT_EQ(f.list->ContentSize(), 20 * 100 + 19 * 10);
  EXPECT_EQ(ShownRecords(*f.list), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(ActiveChildren(f.list->content), 8);
  EXPECT_EQ(f.list->MadeCellCount(), 8u);
  // Each shown cell sits at its record's place: record 3 starts 330 below the top edge.
  engine::ScrollCellView* third = f.list->GetCellViewAtDataIndex(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetNode()->Name(), "Record 3");
  const auto corners = third->GetNode()->GetComponent<engine::RectTransform>()->ScreenCorners();
  EXPECT_FLOAT_EQ(corners[1].y, 1040 - 330);  // top-left
  EXPECT_FLOAT_EQ(corners[0].y, 1040 - 430);  // bottom-left
}

TEST(ScrollListRecycling, ScrollingReusesTheCellsThatLeftTheView) {
  ScrollListFixture f;
  f.list->ReloadData(0);
  const auto before = f.list->ActiveCellViews();
  f.list->SetScrollPosition(500);  // the view now spans 500..1300: records 4..11
  EXPECT_EQ(ShownRecords(*f.list), (std::set<int>{4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(f.list->MadeCellCount(), 8u);
  EXPECT_EQ(ActiveChildren(f.list->content), 8);
  // Records 4..7 kept their cells; the four new ones got the cells of records 0..3.
  for (engine::ScrollCellView* cell : f.list->ActiveCellViews())
    EXPECT_NE(std::find(before.begin(), before.end(), cell), before.end()) << cell->dataIndex;
  EXPECT_EQ(f.list->GetCellViewAtDataIndex(11)->GetNode()->Name(), "Record 11");

  f.list->SetScrollPosition(1e6f);  // clamped to the end
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), f.list->ScrollSize());
  EXPECT_EQ(ShownRecords(*f.list), (std::set<int>{12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(f.list->MadeCellCount(), 8u);
}

TEST(ScrollListRecycling, ReloadAsksTheDelegateForEveryShownRecordAgain) {
  ScrollListFixture f;
  f.list->ReloadData(0);
  f.delegate.asked = 0;
  f.delegate.count = 4;
  f.list->ReloadData(1);
  EXPECT_EQ(f.delegate.asked, 4);
  EXPECT_EQ(ShownRecords(*f.list), (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(ActiveChildren(f.list->content), 4);
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), 0);  // shorter than the view: nothing to scroll
  EXPECT_EQ(f.list->MadeCellCount(), 8u);
}

TEST(ScrollListRecycling, TheMaskHidesCellsOutsideTheViewFromTheHitTest) {
  ScrollListFixture f;
  f.list->ReloadData(0);
  // Record 7 hangs 70 units below the view; its part under the bottom edge takes no press.
  const auto inside = engine::EventSystem::RaycastAll(*f.world.scene, {360, 250});
  const auto below = engine::EventSystem::RaycastAll(*f.world.scene, {360, 200});
  ASSERT_FALSE(inside.empty());
  EXPECT_EQ(inside.front().node->Name(), "Record 7");
  EXPECT_TRUE(below.empty());
}

TEST(ScrollListRecycling, ACellTemplateWithoutACellViewGivesNoCell) {
  ScrollListFixture f;
  auto plain = f.world.loader.ParseTemplateText(R"({"name": "Plain"})", "plain");
  EXPECT_EQ(f.list->GetCellView(plain), nullptr);
  EXPECT_EQ(f.list->GetCellView(nullptr), nullptr);
  EXPECT_EQ(f.list->MadeCellCount(), 0u);
}

TEST(ScrollListRecycling, CellsDestroyedElsewhereAreForgottenAndMadeAgain) {
  ScrollListFixture f;
  f.list->ReloadData(0);
  f.list->SetScrollPosition(90);  // records 0..8 reach into the view
  f.list->SetScrollPosition(0);   // records 0..7: record 8's cell goes to the pool
  ASSERT_EQ(f.list->MadeCellCount(), 9u);
  // One shown cell and the pooled one go with their nodes, outside the list's doing.
  f.list->GetCellViewAtDataIndex(4)->GetNode()->Destroy();
  for (engine::Node* child : f.list->content->Children())
    if (!child->ActiveSelf()) child->Destroy();
  f.world.Frame();  // both are freed at the end of the frame
  f.list->SetScrollPosition(90);
  EXPECT_EQ(ShownRecords(*f.list), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ActiveChildren(f.list->content), 9);
  EXPECT_EQ(f.list->MadeCellCount(), 9u);
}
}  // namespace
