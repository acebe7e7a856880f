// The bar's rewarded buttons on the first press after each way into a level, through the game
// binary.
#include <gtest/gtest.h>

#include <fstream>

#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::LevelMap;
using e2e_screens::Screen;

constexpr const char* kPlayFromMenu =
    "wait 0.2\n"
    "click MainMenu/PlayButton\n"
    "wait 1.0\n";
// Turns the level's only spin, which wins or loses it, and waits for the popup's buttons.
constexpr const char* kPlayToPopup =
    "wait 0.2\n"
    "click MainMenu/PlayButton\n"
    "wait 1.0\n"
    "turn Spin1 90\n"
    "wait 5.0\n";
// A rewarded video runs 5 s; the next one has loaded a second after it closed.
constexpr const char* kAfterVideo = "wait 5.8\nwait 1.5\n";

struct WayIn {
  const char* name;
  LevelMap levels;
  bool isFirstLaunch;
  std::string steps;  // ends with the level in play, the fade over
  const char* level;
  std::vector<const char*> buttons;
};

std::vector<WayIn> WaysIn() {
  const std::vector<const char*> both = {"HintButton", "SkipButton"};
  return {
      {"next_after_win", {}, false,
       std::string(kPlayToPopup) + "click WinPopup/NextButton\nwait 1.5\n", "Level_9", both},
      {"replay_after_loss", {{8, "lose"}}, false,
       std::string(kPlayToPopup) + "click LosePopup/ReplayButton\nwait 1.5\n", "Level_8", both},
      {"list_cell_after_win", {}, false,
       std::string(kPlayToPopup) + "click WinPopup/LevelListButton\nwait 1.5\n"
                                   "click LevelCell_9\nwait 1.5\n",
       "Level_9", both},
      {"skip_after_loss", {{8, "lose"}}, false,
       std::string(kPlayToPopup) + "click LosePopup/SkipButton\n" + kAfterVideo, "Level_9", both},
      // The first video has loaded 1.5 s after the start.
      {"bar_skip", {}, false,
       std::string(kPlayFromMenu) + "wait 0.5\nclick GamePlay/SkipButton\n" + kAfterVideo, "Level_9",
       both},
      // Levels 1 and 2 show their hint for free: the bar has no hint button there.
      {"first_launch", {}, true, "wait 2.0\n", "Level_1", {"SkipButton"}},
  };
}

TEST(FlowFirstPress, TheFirstPressOfHintOrSkipAsksForTheVideoWhicheverWayTheLevelWasReached) {
  for (const WayIn& way : WaysIn()) {
    for (const char* button : way.buttons) {
      SCOPED_TRACE(std::string(way.name) + " " + button);
      Game game(std::string("first_press_") + way.name + "_" + button, way.levels);
      const auto script = std::filesystem::path(::testing::TempDir()) /
                          ("first_press_" + std::string(way.name) + "_" + button + ".script");
      std::ofstream(script) << way.steps << "dump\nclick GamePlay/" << button << "\nwait 0.3\ndump\n";
      std::map<std::string, int> prefs;
      if (!way.isFirstLaunch) prefs = {{"FirstOpenKey", 0}, {"CurrentLevelKey", 8}, {"BiggestPlayLevelKey", 8}};
      // An absolute path replaces the rig's scripts folder.
      const auto run = game.Run(script.string(), prefs);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      ASSERT_EQ(run.dumps.size(), 2u);
      ASSERT_EQ(Screen(run.dumps[0]), "play");
      ASSERT_EQ(run.dumps[0]["ui"]["loadedLevel"], std::string(way.level));
      EXPECT_EQ(Screen(run.dumps[1]), "ad");
      EXPECT_EQ(run.dumps[1]["ads"].value("showing", ""), "rewarded");
    }
  }
}

}  // namespace
