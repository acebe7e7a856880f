// The level list reads its cells' templates and makes its cells on its first open, and only
// the cells in view.
#include <gtest/gtest.h>

#include "ui/level_cell_view.h"
#include "ui/level_row_cell_view.h"
#include "ui_list_harness.h"

namespace {

using listtest::ListWorld;
using listtest::Progress;

// The level numbers the cell of `row` shows; empty when the row has no cell.
std::vector<int> LevelsShownInRow(const engine::ScrollListView& s, int row) {
  std::vector<int> ids;
  const auto* cell =
      dynamic_cast<const spinsight::LevelRowCellView*>(s.GetCellViewAtDataIndex(row));
  if (!cell) return ids;
  for (const spinsight::LevelCellView* level : cell->rowCellViews)
    if (level && level->GetNode()->ActiveSelf()) ids.push_back(level->ID);
  return ids;
}

TEST(ListLazy, NoCellIsMadeBeforeTheFirstOpen) {
  ListWorld w(Progress{5, 5});
  EXPECT_EQ(w.list->scroller->MadeCellCount(), 0u);
  // Nor are the cells' templates read: the list's scene names them by path.
  EXPECT_EQ(w.list->rowCellViewTemplate, nullptr);
  EXPECT_EQ(w.list->footerCellViewTemplate, nullptr);
  w.list->OnOpen(true, false);
  EXPECT_NE(w.list->rowCellViewTemplate, nullptr);
  EXPECT_NE(w.list->footerCellViewTemplate, nullptr);
  EXPECT_GT(w.list->scroller->MadeCellCount(), 0u);
  EXPECT_EQ(LevelsShownInRow(*w.list->scroller, 0), (std::vector<int>{1, 2, 3}));
}

TEST(ListLazy, AfterAScrollTheCellsInViewShowTheirRows) {
  ListWorld w(Progress{30, 1});
  w.list->OnOpen(true, false);
  engine::ScrollListView& s = *w.list->scroller;
  const std::size_t made = s.MadeCellCount();
  s.SetScrollPosition(s.RecordStart(6));
  for (const engine::ScrollCellView* cell : s.ActiveCellViews()) {
    SCOPED_TRACE(cell->GetNode()->Name());
    EXPECT_TRUE(cell->GetNode()->ActiveSelf());
  }
  EXPECT_EQ(s.GetCellViewAtDataIndex(0), nullptr);
  EXPECT_EQ(LevelsShownInRow(s, 6), (std::vector<int>{19, 20, 21}));
  EXPECT_EQ(LevelsShownInRow(s, 7), (std::vector<int>{22, 23, 24}));
  // Cells that left the view are handed out again rather than made anew.
  EXPECT_LE(s.MadeCellCount(), made + 1);
}

}  // namespace
