// The closing screen after the last level, through the game binary: once, before the list.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::Screen;

// Wins level 29 and level 30 (both winning fixtures) and goes on with the win popup's `BUTTON`.
std::string WinTheLastLevel(const std::string& button) {
  // The same turn of Spin1 by 90 degrees wins both levels, and the 5.5 second wait after each lets
  // the popup open before its button is clicked. `button` matters only after level 30, since level
  // 29 is always left through NextButton. The script ends with one dump, which callers must count
  // before those they add themselves.
  return "wait 0.2\nclick MainMenu/PlayButton\nwait 1.0\nturn Spin1 90\nwait 5.5\n"
         "click WinPopup/NextButton\nwait 1.0\nturn Spin1 90\nwait 5.5\n"
         "click WinPopup/" + button + "\nwait 1.0\ndump\n";
}

// Starting at 29 rather than 30 makes the run pass through a win that must not end the game.
// Values are strings, even for numbers.
const std::map<std::string, std::string> kAt29 = {
    {"FirstOpenKey", "0"}, {"CurrentLevelKey", "29"}, {"BiggestPlayLevelKey", "29"}};

TEST(Ending, TheFirstWinOfTheLastLevelShowsItOnceThenTheList) {
  for (const char* button : {"NextButton", "LevelListButton"}) {
    SCOPED_TRACE(button);
    // Both launches of a pass share this Game, because the second one depends on the
    // EndingShownKey that the first one stored.
    Game game(std::string("ending_") + button);
    const auto first = game.RunLines(WinTheLastLevel(button) +
                                         "click EndingScreen/Panel/ContinueButton\nwait 1.0\ndump\n",
                                     kAt29);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // One dump from the helper on the closing screen, one from the lines added here after
    // ContinueButton.
    ASSERT_EQ(first.dumps.size(), 2u);
    const auto& ending = first.dumps[0];
    EXPECT_EQ(Screen(ending), "ending");
    EXPECT_TRUE(ending["ending"]["showing"]);
    EXPECT_EQ(ending["ending"]["total"], "All 30 levels") << "no stars stored: the level count";
    EXPECT_EQ(ending["prefs"]["EndingShownKey"], 1);
    EXPECT_EQ(ending["prefs"]["WinAllKey"], 1);
    EXPECT_EQ(Screen(first.dumps[1]), "list") << "its button goes on to the list";
    EXPECT_FALSE(first.dumps[1]["ending"]["showing"]);

    // Levels 29 and 30 again, in a later launch: the list as before, no closing screen.
    const auto again = game.RunLines(WinTheLastLevel("NextButton"), kAt29);
    // kAt29 goes back to level 29 but does not name EndingShownKey, so the stored flag is what
    // keeps the closing screen away this time.
    ASSERT_EQ(again.exitCode, 0) << again.err;
    ASSERT_EQ(again.dumps.size(), 1u);
    EXPECT_EQ(Screen(again.dumps[0]), "list");
    EXPECT_FALSE(again.dumps[0]["ending"]["showing"]);
  }
}

TEST(Ending, TheTotalIsTheSumOfTheStoredStars) {
  Game game("ending_stars");
  // A copy, as kAt29 is shared by the other tests.
  auto prefs = kAt29;
  prefs["StarKey_1"] = "3";
  prefs["StarKey_7"] = "2";
  prefs["StarKey_29"] = "1";
  const auto run = game.RunLines(WinTheLastLevel("NextButton"), prefs);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 1u);
  EXPECT_EQ(Screen(run.dumps[0]), "ending");
  // 3 + 2 + 1 from levels 1, 7 and 29. Winning 29 and 30 during the run is expected to leave that
  // sum as it is.
  EXPECT_EQ(run.dumps[0]["ending"]["total"], "6 stars");
}

TEST(Ending, WinningLevel29OrLosingLevel30DoesNotShowIt) {
  // Level 30 is replaced by the "lose" fixture, so the turn that wins level 29 loses this one.
  Game game("ending_not_yet", {{30, "lose"}});
  const auto run = game.RunLines(
      "wait 0.2\nclick MainMenu/PlayButton\nwait 1.0\nturn Spin1 90\nwait 5.5\n"
      "click WinPopup/NextButton\nwait 1.0\ndump\nturn Spin1 90\nwait 5.5\n"
      "click LosePopup/LevelListButton\nwait 1.0\ndump\n",
      kAt29);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2u);
  // Taken after NextButton on level 29: the next level is open, not the closing screen.
  EXPECT_EQ(Screen(run.dumps[0]), "play");
  EXPECT_EQ(Screen(run.dumps[1]), "list");
  // The default of 0 lets the test pass whether the key is absent or stored as 0.
  EXPECT_EQ(run.dumps[1]["prefs"].value("EndingShownKey", 0), 0);
}

}  // namespace
