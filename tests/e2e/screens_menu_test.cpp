// The main menu through the game binary: play, the settings group and its switches.
#include <gtest/gtest.h>

#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::kFrame;
using e2e_screens::Screen;

// Each test builds a Game with its own player folder, runs a script through the real binary and
// reads the state back from the dumps it printed. These preferences stand for a returning player:
// the first open is over and level 4 is current, so the launch lands on the menu. A later launch
// of the same Game that passes no preferences sees what the earlier one stored, which the switches
// test depends on.
const std::map<std::string, int> kReturning = {{"FirstOpenKey", 0}, {"CurrentLevelKey", 4},
                                               {"BiggestPlayLevelKey", 4}};

TEST(ScreensMenu, PlayLoadsTheLevelUnderFullCoverHalfAFadeAfterThePress) {
  Game game("play_button");
  const auto run = game.Run("play_button.script", kReturning);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The click presses on one frame and releases (clicks) on the next.
  const double clicked = run.dumps.front()["time"].get<double>() + 2 * kFrame;
  const auto isLoaded = [](const nlohmann::json& d) { return !d["ui"]["loadedLevel"].is_null(); };
  const auto loaded = run.FirstTime(isLoaded);
  ASSERT_TRUE(loaded);
  // The tolerance is 0.025 s, one and a half frames, so with the click at 1.0 s the first loaded
  // dump must lie between 1.425 s and 1.475 s.
  EXPECT_NEAR(*loaded - clicked, 0.45, 1.5 * kFrame);
  for (const auto& d : run.dumps) {
    const double t = d["time"].get<double>();
    // Comparing doubles for equality works in the branch below because loaded was read from one of
    // these same dumps.
    if (t < *loaded) {
      EXPECT_EQ(Screen(d), "menu") << t;
      EXPECT_FALSE(isLoaded(d)) << t;
    } else if (t == *loaded) {
      EXPECT_FLOAT_EQ(d["ui"]["fade"].get<float>(), 1.0f) << "fully covered";
      EXPECT_EQ(d["ui"]["loadedLevel"], "Level_4");
    }
  }
  EXPECT_EQ(Screen(run.dumps.back()), "play");
  EXPECT_TRUE(run.dumps.back()["ui"]["fade"].is_null()) << "uncovered again";
}

TEST(ScreensMenu, TheSettingsButtonIsLockedForHalfASecondAfterEachChange) {
  Game game("settings");
  const auto run = game.Run("settings.script", kReturning);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  struct Expect {
    bool isShowing;
    bool isLocked;
  };
  // After: expand, a press in the lock, the lock's end, collapse, a press in the lock, the end.
  const Expect expected[] = {{true, true}, {true, true}, {true, false},
                             {false, true}, {false, true}, {false, false}};
  // Guards the indexing below, including dumps 2 and 5, the two unlocked ones, where the buttons
  // must have finished growing or shrinking.
  ASSERT_EQ(run.dumps.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& ui = run.dumps[i]["ui"];
    EXPECT_EQ(ui["settingsShowing"], expected[i].isShowing) << "dump " << i;
    EXPECT_EQ(ui["settingsLocked"], expected[i].isLocked) << "dump " << i;
  }
  for (const auto& scale : run.dumps[2]["ui"]["settingButtons"]) EXPECT_FLOAT_EQ(scale.get<float>(), 1.0f);
  for (const auto& scale : run.dumps[5]["ui"]["settingButtons"]) EXPECT_FLOAT_EQ(scale.get<float>(), 0.0f);
}

TEST(ScreensMenu, TheMusicAndSoundSwitchesPersistAcrossLaunches) {
  Game game("switches");
  const auto off = game.Run("switches.script", kReturning);
  ASSERT_EQ(off.exitCode, 0) << off.err;
  EXPECT_EQ(off.dumps.back()["prefs"]["MusicKey"], 0);
  EXPECT_EQ(off.dumps.back()["prefs"]["SoundKey"], 0);
  const auto next = game.Run("look.script");
  ASSERT_EQ(next.exitCode, 0) << next.err;
  const auto& d = next.dumps.back();
  EXPECT_EQ(d["prefs"]["MusicKey"], 0);
  EXPECT_EQ(d["prefs"]["SoundKey"], 0);
  EXPECT_EQ(d["ui"]["musicIcon"], "off");
  EXPECT_EQ(d["ui"]["soundIcon"], "off");
  // Switching both back on, then a third launch.
  const auto on = game.Run("switches.script");
  // The script that left 0 on the first launch leaves 1 here, since the switches flip the stored
  // value.
  EXPECT_EQ(on.dumps.back()["prefs"]["MusicKey"], 1);
  const auto third = game.Run("look.script");
  EXPECT_EQ(third.dumps.back()["ui"]["musicIcon"], "on");
  EXPECT_EQ(third.dumps.back()["ui"]["soundIcon"], "on");
}

}  // namespace
