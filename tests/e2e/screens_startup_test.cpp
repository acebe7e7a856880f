// The first screen of a launch, through the game binary.
#include <gtest/gtest.h>

#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::Screen;

// A launch picks its first screen from the stored preferences: an untouched player folder goes
// straight into level 1, a returning one shows the menu, and one whose current level is 30 opens
// the list. The first test runs one Game twice without preferences, so the second launch depends
// on the FirstOpenKey of 0 that the first one stored.
TEST(ScreensStartup, TheFirstLaunchPlaysLevelOneAtOnceAndTheNextShowsTheMenu) {
  Game game("first_launch");
  const auto first = game.Run("look.script");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(first.dumps.size(), 2u);
  for (const auto& d : first.dumps) {
    EXPECT_EQ(Screen(d), "play");
    EXPECT_EQ(d["ui"]["loadedLevel"], "Level_1");
    EXPECT_TRUE(d["ui"]["fade"].is_null()) << "no fade";
    EXPECT_EQ(d["prefs"]["FirstOpenKey"], 0);
  }
  const auto second = game.Run("look.script");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  for (const auto& d : second.dumps) {
    EXPECT_EQ(Screen(d), "menu");
    EXPECT_TRUE(d["ui"]["loadedLevel"].is_null());
  }
}

TEST(ScreensStartup, TheLastLevelToResumeOpensTheListAtItsFirstRow) {
  Game game("last_level");
  const auto run = game.Run("look.script", {{"FirstOpenKey", 0}, {"CurrentLevelKey", 30},
                                            {"BiggestPlayLevelKey", 30}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto& d = run.dumps.back();
  EXPECT_EQ(Screen(d), "list");
  EXPECT_FLOAT_EQ(d["list"]["scroll"].get<float>(), 0.0f);
  const auto& visible = d["list"]["visibleLevels"];
  // Reading the front entry below needs a list that is not empty.
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(visible.front(), 1);
}

}  // namespace
