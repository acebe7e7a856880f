// Where the level list scrolls when it opens.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui_list_harness.h"

namespace {

using listtest::ListWorld;
using listtest::Progress;

// The scroll position that puts `fraction` of the row at the same fraction of the view.
float RowAt(const engine::ScrollListView& s, int row, float fraction) {
  // The row is taken to own half of the gap on either side. With a row of 100 starting at 600, a
  // spacing of 20 and a view of 400, before is 590 and extent 120, so fraction 0.5 gives 590 + 0.5
  // * (120 - 400) = 450.
  const float before = s.RecordStart(row) - s.spacing * 0.5f;
  const float extent = s.RecordSize(row) + s.spacing;
  // Near the top the sum turns negative and becomes 0, so such a row sits above the middle; the
  // upper limit does the same at the bottom.
  return std::clamp(before + fraction * (extent - s.ViewportSize()), 0.0f, s.ScrollSize());
}

// One way of opening the list and where it should land: row is the expected data index, and
// fraction is 0.5 for centred or 1 for resting on the bottom edge.
struct OpenCase {
  const char* name;
  int biggest;
  int current;
  bool scrollToFirst;
  bool firstOpen;
  int row;
  float fraction;
};

// The level's row is (level - 1) / 3, so 13 gives 4 and 21 gives 6. Level 22 would give 7, but
// from there on the expectation is row 9 at the bottom.
const OpenCase kOpens[] = {
    {"menu, fresh progress: row 0, as far as it goes", 1, 1, false, true, 0, 0.5f},
    {"menu, furthest 13: its row centred", 13, 2, false, true, 4, 0.5f},
    {"menu, furthest 21: the last row that is centred", 21, 21, false, true, 6, 0.5f},
    {"menu, furthest 22: the last level row at the bottom", 22, 22, false, true, 9, 1.0f},
    {"menu, furthest 30", 30, 30, false, true, 9, 1.0f},
    {"bar or popup: the current level's row, not the furthest", 30, 10, false, false, 3, 0.5f},
    {"bar or popup near the end", 30, 25, false, false, 9, 1.0f},
    {"after the last level: the first row", 30, 30, true, false, 0, 0.5f},
    {"from the menu the furthest level wins over scrollToFirst", 16, 1, true, true, 5, 0.5f},
};

TEST(ListScroll, EachCallerScrollsToItsRow) {
  for (const OpenCase& c : kOpens) {
    SCOPED_TRACE(c.name);
    ListWorld w(Progress{c.biggest, c.current});
    // The controller gets the same current level as the stored progress, so the two agree when the
    // list opens.
    w.game->currentLevelID = c.current;
    w.list->OnOpen(c.scrollToFirst, c.firstOpen);
    const engine::ScrollListView& s = *w.list->scroller;
    EXPECT_FLOAT_EQ(s.ScrollPosition(), RowAt(s, c.row, c.fraction));
    // No frame has run since OnOpen, so this also shows that the row's cell is built during the
    // call.
    EXPECT_NE(s.GetCellViewAtDataIndex(c.row), nullptr);
  }
}

TEST(ListScroll, FromTheMenuTheFurthestLevelIsAlwaysInFullView) {
  for (int biggest = 1; biggest <= 30; ++biggest) {
    SCOPED_TRACE(biggest);
    ListWorld w(Progress{biggest, 1});
    w.list->OnOpen(false, true);
    EXPECT_TRUE(w.IsInFullView(biggest));
    const engine::ScrollListView& s = *w.list->scroller;
    const int row = (biggest - 1) / 3;
    const float rowMiddle = s.RecordStart(row) + s.RecordSize(row) * 0.5f - s.ScrollPosition();
    // Levels 7 to 21 are rows 2 to 6. For levels 1 to 6, rows 0 and 1, only full visibility is
    // checked.
    if (biggest >= 7 && biggest <= 21) {
      EXPECT_FLOAT_EQ(rowMiddle, s.ViewportSize() * 0.5f);  // centred
    } else if (biggest >= 22) {
      // Rows 7 to 9 share one position: level 30's row ends half a spacing above the bottom
      // edge, and the cross-promotion row starts below it.
      const float lastRowEnd = s.RecordStart(9) + s.RecordSize(9) - s.ScrollPosition();
      EXPECT_FLOAT_EQ(lastRowEnd, s.ViewportSize() - s.spacing * 0.5f);
    }
  }
}

TEST(ListScroll, OpeningShowsTheListAndLeavesPlay) {
  ListWorld w(Progress{8, 8});
  EXPECT_FALSE(w.list->showing);
  EXPECT_FALSE(w.list->container->ActiveSelf());
  // Play state and a shifted container are set up first, so that the checks below can tell whether
  // OnOpen really resets both.
  w.game->currentState = spinsight::GameController::State::Play;
  w.list->container->SetLocalPosition({300, 40, 0});
  w.list->OnOpen(false, false);
  EXPECT_TRUE(w.list->showing);
  EXPECT_TRUE(w.list->container->ActiveInHierarchy());
  EXPECT_EQ(w.list->container->LocalPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(w.game->currentState, spinsight::GameController::State::UI);
  w.list->OnClose();
  EXPECT_FALSE(w.list->showing);
  EXPECT_FALSE(w.list->container->ActiveSelf());
}

}  // namespace
