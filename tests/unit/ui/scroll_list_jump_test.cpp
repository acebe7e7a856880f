/*
 * Checks where a jump or a reload leaves the scroll position. Each jump case starts from a new
 * list at position 0, so no case depends on another.
 */
#include <gtest/gtest.h>

#include "scroll_list_fixture.h"

namespace {

using ui_test::ScrollListFixture;

// 20 records of 100 with 10 between in an 800 view: record i starts at 110 i, and the list
// scrolls from 0 to 2190 - 800 = 1390.
struct JumpCase {
  const char* name;
  int dataIndex;
  // The fraction picks the matching point of the view and of the record with its half spacings.
  // With 1, the record's end at 1100 + 105 meets the view's end at 800, which gives 405.
  float offset;
  float expected;
};

const JumpCase kJumps[] = {
    {"centres a middle record", 10, 0.5f, 1100 + 50 - 400},
    {"start edge on start edge, half the spacing above", 10, 0.0f, 1100 - 5},
    {"end edge on end edge, half the spacing below", 10, 1.0f, 1100 + 105 - 800},
    {"cannot centre the first record", 0, 0.5f, 0},
    {"cannot centre the last record", 19, 0.5f, 1390},
    {"cannot put the last record's end above the end", 19, 1.0f, 1390},
    {"an index past the end means the last record", 40, 0.0f, 1390},
    {"a negative index means the first record", -3, 1.0f, 0},
};

TEST(ScrollListJump, JumpsAtOnceAndStopsAtBothEnds) {
  for (const JumpCase& c : kJumps) {
    ScrollListFixture f;
    f.list->ReloadData(0);
    f.list->JumpToDataIndex(c.dataIndex, c.offset);
    EXPECT_FLOAT_EQ(f.list->ScrollPosition(), c.expected) << c.name;
    // The record jumped to is in view (clamped to the list).
    const int shown = c.dataIndex < 0 ? 0 : (c.dataIndex > 19 ? 19 : c.dataIndex);
    EXPECT_NE(f.list->GetCellViewAtDataIndex(shown), nullptr) << c.name;
  }
}

TEST(ScrollListJump, WithoutSpacingTheRecordsOwnEdgesCount) {
  ScrollListFixture f;
  f.list->ReloadData(0);
  // False leaves out the half spacing, so the position is 400 and not the 405 of the same jump
  // above.
  f.list->JumpToDataIndex(10, 1.0f, 1.0f, false);
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), 1100 + 100 - 800);
}

TEST(ScrollListJump, ReloadKeepsTheFractionOfTheScrollableLength) {
  ScrollListFixture f;
  // The argument is a fraction and not a distance: half of 1390 is 695.
  f.list->ReloadData(0.5f);
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), 695);
  f.list->ReloadData(0);
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), 0);
}

}  // namespace
