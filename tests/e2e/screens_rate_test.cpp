// The rating prompt through the game binary.
#include <gtest/gtest.h>

#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::kFrame;
using e2e_screens::Screen;

std::map<std::string, int> At(int level) {
  return {{"FirstOpenKey", 0}, {"CurrentLevelKey", level}, {"BiggestPlayLevelKey", level}};
}

TEST(ScreensRate, FollowsTheWinPopupOfLevelFiveRefusesToCloseAtFirstAndNeverReturnsOnceRated) {
  Game game("rate");
  const auto run = game.Run("rate.script", At(5));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto isWin = [](const nlohmann::json& d) { return Screen(d) == "win"; };
  const auto isRate = [](const nlohmann::json& d) { return Screen(d) == "rate"; };
  const auto winFirst = run.FirstTime(isWin), winBefore = run.TimeBefore(isWin);
  const auto rateFirst = run.FirstTime(isRate), rateBefore = run.TimeBefore(isRate);
  ASSERT_TRUE(winFirst && rateFirst) << "the win popup and then the prompt";
  // Both moments are known to two frames; the prompt follows the popup by 0.75 s.
  EXPECT_LE(*rateBefore - *winFirst, 0.75 + kFrame);
  EXPECT_GE(*rateFirst - *winBefore, 0.75 - kFrame);
  // The close press inside the first second leaves it open; the rate button later closes it.
  const auto& afterEarlyClose = run.dumps[run.dumps.size() - 2];
  ASSERT_LT(afterEarlyClose["time"].get<double>() - *rateBefore, 1.0) << "pressed in time";
  EXPECT_EQ(Screen(afterEarlyClose), "rate");
  EXPECT_FALSE(afterEarlyClose["prefs"].contains("HasRateKey"));
  const auto& rated = run.dumps.back();
  EXPECT_EQ(Screen(rated), "win");
  EXPECT_EQ(rated["prefs"]["HasRateKey"], 1);
  EXPECT_TRUE(rated["ui"]["dim"].is_null()) << "the dim layer went with it";

  // Rated once, never again: level 15 does not ask.
  const auto later = game.Run("win_and_look.script", At(15));
  ASSERT_EQ(later.exitCode, 0) << later.err;
  EXPECT_EQ(Screen(later.dumps.back()), "win");
}

TEST(ScreensRate, AsksAfterLevelFifteenButNotAfterOtherLevels) {
  struct Case {
    int level;
    const char* screen;
  };
  for (const Case c : {Case{15, "rate"}, Case{6, "win"}}) {
    Game game("rate_" + std::to_string(c.level));
    const auto run = game.Run("win_and_look.script", At(c.level));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Screen(run.dumps.back()), c.screen) << "after level " << c.level;
  }
}

}  // namespace
