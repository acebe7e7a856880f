// Stars for a win against par, and the best of each level in the preferences.
#include <gtest/gtest.h>

#include "engine/platform/prefs_store.h"
#include "game/level_stars.h"
#include "game/section_settings.h"

namespace {

using spinsight::LevelStars;
using spinsight::SectionSettings;

class LevelStarsTest : public ::testing::Test {
 protected:
  // The settings work on the fixture's own store through a pointer, so TearDown unbinds it before
  // the store is destroyed along with the fixture.
  void SetUp() override { SectionSettings::Bind(&prefs); }
  void TearDown() override { SectionSettings::Bind(nullptr); }
  engine::PrefsStore prefs;
};

TEST(LevelStarsRule, ThreeWithinParTwoWithinTwoMoreOneBeyondNoneWithoutPar) {
  // With par 4, turns 3 and 4 earn three stars, 5 and 6 earn two, and 7 or more earn one. A par of
  // zero or below earns none.
  struct Case {
    int turns, par, stars;
  } const cases[] = {
      {1, 1, 3}, {3, 4, 3}, {4, 4, 3}, {5, 4, 2}, {6, 4, 2}, {7, 4, 1},
      {40, 4, 1}, {2, 1, 2}, {4, 1, 1}, {0, 3, 3}, {3, 0, 0}, {3, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LevelStars::ForTurns(c.turns, c.par), c.stars)
        << c.turns << " turns, par " << c.par;
}

TEST_F(LevelStarsTest, OnlyABetterWinIsStoredUnderTheLevelsOwnKey) {
  EXPECT_EQ(LevelStars::Best(7), 0);
  EXPECT_EQ(LevelStars::Record(7, 2), 2);
  EXPECT_EQ(prefs.GetInt("StarKey_7", -1), 2);
  // Record returns the best after the call, not the value passed in: 1 against a stored 2 gives 2.
  EXPECT_EQ(LevelStars::Record(7, 1), 2);
  EXPECT_EQ(prefs.GetInt("StarKey_7", -1), 2);
  EXPECT_EQ(LevelStars::Record(7, 3), 3);
  EXPECT_EQ(prefs.GetInt("StarKey_7", -1), 3);
  // A win without stars (a level with no par) writes nothing.
  EXPECT_EQ(LevelStars::Record(8, 0), 0);
  // Best would read 0 in either case, so only HasKey tells a missing entry from a stored zero.
  EXPECT_FALSE(prefs.HasKey("StarKey_8"));
}

TEST_F(LevelStarsTest, TheTotalAddsEveryLevelsBestAndBoundsOddStoredValues) {
  prefs.SetInt("StarKey_1", 3);
  prefs.SetInt("StarKey_2", 2);
  prefs.SetInt("StarKey_30", 1);
  prefs.SetInt("StarKey_31", 3);  // no such level
  prefs.SetInt("StarKey_5", 99);
  prefs.SetInt("StarKey_6", -4);
  EXPECT_EQ(LevelStars::Best(5), 3);
  EXPECT_EQ(LevelStars::Best(6), 0);
  // Levels 1, 2 and 30 give 3 + 2 + 1, level 5 counts as 3 after bounding, level 6 adds 0 and key
  // 31 is left out.
  EXPECT_EQ(LevelStars::Total(), 3 + 2 + 1 + 3);
}

}  // namespace
