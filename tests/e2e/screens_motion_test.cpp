// Reduced motion through the game binary: the settings group's switch, what the system asks
// for, and what it takes away (the result popups' zoom) or shortens (the fades).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "run_game.h"
#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::Launch;
using e2e_screens::Screen;

// Every frame's dump for `seconds`.
std::string DumpEveryFrame(double seconds) {
  std::string lines;
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) lines += "wait 0.016\ndump\n";
  return lines;
}

// Level 8 (a winning fixture) from the menu, won, the popup watched as it opens, then its next
// button and the fade watched.
const std::string kWinAndGoOn = "wait 0.2\nclick MainMenu/PlayButton\nwait 1.0\nturn Spin1 90\nwait 2.0\n" +
                                DumpEveryFrame(3.0) + "click WinPopup/NextButton\n" +
                                DumpEveryFrame(1.0);

std::map<std::string, std::string> Prefs(std::optional<int> reduced) {
  std::map<std::string, std::string> p = {
      {"FirstOpenKey", "0"}, {"CurrentLevelKey", "8"}, {"BiggestPlayLevelKey", "8"}};
  if (reduced) p["ReducedMotionKey"] = std::to_string(*reduced);
  return p;
}

struct Watched {
  std::optional<float> scaleOnOpen;  // the level's scale on the popup's first frame
  std::optional<float> scaleAfter;   // and 0.1 s later
  float finalScale = 0;
  std::optional<double> fadeCovered;  // seconds from the next button to the next level loaded
};

constexpr std::size_t kAfterPress = 60;  // the dumps after the next button

Watched Watch(const Launch& run) {
  Watched w;
  std::optional<double> opened;
  if (run.dumps.size() <= kAfterPress) return w;
  const std::size_t firstAfter = run.dumps.size() - kAfterPress;
  const double pressed = run.dumps[firstAfter]["time"].get<double>();
  for (std::size_t i = 0; i < run.dumps.size(); ++i) {
    const auto& d = run.dumps[i];
    const double t = d["time"].get<double>();
    if (Screen(d) == "win" && d["ui"].contains("levelScale")) {
      const float scale = d["ui"]["levelScale"].get<float>();
      if (!opened) {
        opened = t;
        w.scaleOnOpen = scale;
      } else if (!w.scaleAfter && t - *opened >= 0.1) {
        w.scaleAfter = scale;
      }
      if (i < firstAfter) w.finalScale = scale;
    }
    if (i >= firstAfter && !w.fadeCovered && d["ui"]["loadedLevel"] == "Level_9")
      w.fadeCovered = t - pressed;
  }
  return w;
}

TEST(ReducedMotion, ThePopupPutsTheLevelOnItsBoardWithoutTheZoomAndFadesAreShort) {
  Game normalGame("motion_full");
  const Watched full = Watch(normalGame.RunLines(kWinAndGoOn, Prefs(std::nullopt)));
  Game stillGame("motion_reduced");
  const Watched still = Watch(stillGame.RunLines(kWinAndGoOn, Prefs(1)));
  ASSERT_TRUE(full.scaleOnOpen && full.scaleAfter && full.fadeCovered);
  ASSERT_TRUE(still.scaleOnOpen && still.scaleAfter && still.fadeCovered);

  EXPECT_LT(full.finalScale, 1.0f) << "the level ends on the board, smaller";
  EXPECT_GT(*full.scaleAfter, full.finalScale + 0.01f) << "with motion the level zooms down";
  EXPECT_FLOAT_EQ(*still.scaleOnOpen, full.finalScale) << "reduced: on the board at once";
  EXPECT_FLOAT_EQ(*still.scaleAfter, full.finalScale);

  // The screen fade is 0.45 s; reduced motion keeps under a third of it.
  EXPECT_GT(*full.fadeCovered, 0.4);
  EXPECT_LT(*still.fadeCovered, 0.2);
}

TEST(ReducedMotion, TheSettingsSwitchStoresItAndTheNextLaunchKeepsIt) {
  Game game("motion_switch");
  const auto first = game.RunLines(
      "wait 1.5\ndump\nclick MainMenu/SettingButton\nwait 1\nclick MainMenu/MotionButton\nwait 0.3\n"
      "dump\n",
      {{"FirstOpenKey", "0"}});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(first.dumps.size(), 2u);
  EXPECT_FALSE(first.dumps[0]["ui"]["reducedMotion"]);
  EXPECT_EQ(first.dumps[0]["ui"]["motionIcon"], "full");
  EXPECT_TRUE(first.dumps[1]["ui"]["reducedMotion"]);
  EXPECT_EQ(first.dumps[1]["ui"]["motionIcon"], "reduced");
  EXPECT_EQ(first.dumps[1]["prefs"]["ReducedMotionKey"], 1);

  const auto second = game.RunLines(
      "wait 1.5\ndump\nclick MainMenu/SettingButton\nwait 1\nclick MainMenu/MotionButton\nwait 0.3\n"
      "dump\n");
  ASSERT_EQ(second.dumps.size(), 2u);
  EXPECT_TRUE(second.dumps[0]["ui"]["reducedMotion"]) << "stored";
  EXPECT_EQ(second.dumps[0]["ui"]["motionIcon"], "reduced");
  EXPECT_FALSE(second.dumps[1]["ui"]["reducedMotion"]) << "and switched back";
  EXPECT_EQ(second.dumps[1]["prefs"]["ReducedMotionKey"], 0);
}

TEST(ReducedMotion, TheSystemsWishIsTheDefaultUntilThePlayerChooses) {
  struct Case {
    const char* environment;  // SPINSIGHT_REDUCED_MOTION, or null
    const char* options;
    bool reduced;
  };
  const Case cases[] = {
      {nullptr, "", false},
      {"1", "", true},
      {nullptr, "--setting reduced_motion=true", true},
      {"0", "--setting reduced_motion=true", false},  // the environment comes first
      {"1", "--pref ReducedMotionKey=0", false},       // the player's choice over both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.environment ? c.environment : "-") + " " + c.options);
    if (c.environment)
      setenv("SPINSIGHT_REDUCED_MOTION", c.environment, 1);
    else
      unsetenv("SPINSIGHT_REDUCED_MOTION");
    const auto dir = e2e::FreshDataDir("motion_system");
    const auto r = e2e::RunGame(dir, "wait 0.5\ndump\n", std::string("--pref FirstOpenKey=0 ") + c.options);
    unsetenv("SPINSIGHT_REDUCED_MOTION");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.Dumps().size(), 1u);
    EXPECT_EQ(r.Dumps()[0]["ui"]["reducedMotion"], c.reduced);
  }
}

}  // namespace
