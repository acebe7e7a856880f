// The result popups and the bar through the game binary, on levels that are really played.
#include <gtest/gtest.h>

#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::kFrame;
using e2e_screens::Launch;
using e2e_screens::Screen;

// These tests play levels to a win or a loss and check what follows: the popup's buttons, the
// stored progress and the next level. This helper makes both progress keys name the same level,
// while the map given to Game picks the fixture a level plays, a winning one if it is not listed.
// ExpectButtonsInTurn serves both popups and needs enough dumps to bracket the opening and cover
// the reveal.
std::map<std::string, int> At(int level) {
  return {{"FirstOpenKey", 0}, {"CurrentLevelKey", level}, {"BiggestPlayLevelKey", level}};
}

// The popup's buttons against the time since it opened, which lies in (before, first].
void ExpectButtonsInTurn(const Launch& run, const std::string& screen, const char* buttons) {
  const auto isOpen = [&](const nlohmann::json& d) { return Screen(d) == screen; };
  const auto first = run.FirstTime(isOpen);
  const auto before = run.TimeBefore(isOpen);
  ASSERT_TRUE(first && before) << "no " << screen << " popup";
  // Seconds after opening by which each button has full size; it may start to grow 0.25 s earlier.
  // For the button at 1.0 s the scale must be 0 until about 0.73 s, below 1 until about 0.98 s and
  // exactly 1 from about 1.02 s.
  const double shownAt[] = {0.75, 1.0, 1.25};
  int checked = 0;
  for (const auto& d : run.dumps) {
    const double t = d["time"].get<double>();
    if (t < *first) continue;
    // The popup's true age lies between these two. With dumps at 2.0 s and 2.1 s around the
    // opening, a dump at 3.0 s is 0.9 s to 1.0 s after it, so "already shown" is tested on the
    // lower bound and "not yet" on the upper.
    const double sinceMin = t - *first, sinceMax = t - *before;
    for (int i = 0; i < 3; ++i) {
      const float scale = d["ui"][buttons][i].get<float>();
      if (sinceMin >= shownAt[i] + kFrame) {
        EXPECT_FLOAT_EQ(scale, 1.0f) << "button " << i << " at +" << sinceMin;
        ++checked;
      } else if (sinceMax < shownAt[i] - 0.25 - kFrame) {
        EXPECT_FLOAT_EQ(scale, 0.0f) << "button " << i << " at +" << sinceMax;
        ++checked;
      } else if (sinceMax < shownAt[i] - kFrame) {
        EXPECT_LT(scale, 1.0f) << "button " << i << " at +" << sinceMax;
      }
    }
  }
  // Only the exact 0 and 1 checks are counted, three at most per dump, so a run with too few dumps
  // fails here instead of passing unexamined.
  EXPECT_GT(checked, 30) << "the dumps cover the reveal";
}

TEST(ScreensPopups, TheWinPopupsButtonsAppearAtThreeQuartersOneAndOneAndAQuarterSeconds) {
  Game game("win_popup");
  const auto run = game.Run("result_popup.script", At(8));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectButtonsInTurn(run, "win", "winButtons");
  EXPECT_EQ(run.dumps.back()["prefs"]["CurrentLevelKey"], 9);
}

TEST(ScreensPopups, TheLosePopupsButtonsAppearAtThreeQuartersOneAndOneAndAQuarterSeconds) {
  Game game("lose_popup", {{8, "lose"}});
  const auto run = game.Run("result_popup.script", At(8));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectButtonsInTurn(run, "lose", "loseButtons");
  EXPECT_EQ(run.dumps.back()["prefs"]["CurrentLevelKey"], 8) << "a loss keeps the level";
}

TEST(ScreensPopups, OnlyWinningTheLastLevelRecordsThatAllAreWon) {
  for (const char* outcome : {"win", "lose"}) {
    SCOPED_TRACE(outcome);
    Game game(std::string("last_") + outcome, {{30, outcome}});
    // Level 29 is not in the map and is won, so its next button leads to level 30, where the
    // outcome under test happens.
    const auto run = game.Run("last_level.script", At(29));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 2u);
    EXPECT_EQ(run.dumps[0]["ui"]["loadedLevel"], "Level_30") << "the next button after level 29";
    const auto& d = run.dumps[1];
    EXPECT_EQ(Screen(d), outcome);
    // A missing key reads as 0, so a loss passes whether the key is absent or zero.
    EXPECT_EQ(d["prefs"].value("WinAllKey", 0), std::string(outcome) == "win" ? 1 : 0);
  }
}

TEST(ScreensPopups, TheLoseSkipPaysWithAVideoAndPlaysTheNextLevel) {
  Game game("skip", {{7, "lose"}});
  const auto run = game.Run("skip.script", At(7));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 3u);
  EXPECT_EQ(Screen(run.dumps[0]), "lose");
  EXPECT_EQ(Screen(run.dumps[1]), "ad") << "the rewarded video covers the game";
  EXPECT_EQ(Screen(run.dumps[2]), "play");
  EXPECT_EQ(run.dumps[2]["ui"]["loadedLevel"], "Level_8");
  EXPECT_EQ(run.dumps[2]["prefs"]["CurrentLevelKey"], 8);
  EXPECT_EQ(run.dumps[2]["prefs"]["BiggestPlayLevelKey"], 8);
}

TEST(ScreensBar, TheListButtonDoesNothingWhileAnItemMoves) {
  Game game("bar_moving");
  const auto run = game.Run("bar_while_moving.script", At(3));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2u);
  bool isMoving = false;
  for (const auto& item : run.dumps[0]["items"]) isMoving = isMoving || item.value("moving", false);
  ASSERT_TRUE(isMoving) << "the hero walks when the button is pressed";
  EXPECT_EQ(Screen(run.dumps[1]), "play");
  EXPECT_EQ(run.dumps[1]["ui"]["loadedLevel"], "Level_3");

  Game still("bar_still");
  const auto control = still.Run("bar_while_still.script", At(3));
  ASSERT_EQ(control.exitCode, 0) << control.err;
  EXPECT_EQ(Screen(control.dumps.back()), "list");
  EXPECT_TRUE(control.dumps.back()["ui"]["loadedLevel"].is_null());
}

}  // namespace
