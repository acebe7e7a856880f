// Pausing and resuming the app (the window's minimise and restore), through the game binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::Screen;

// Matches a whole log entry, not a part of one. The dump is const, so looking up "log" can't
// create it: the dump must already contain that key.
bool Logged(const nlohmann::json& dump, const std::string& line) {
  const auto& log = dump["log"];
  return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(AppPause, ResumeShowsTheReadyAppOpenAdAndPlayGoesOnAfterItCloses) {
  Game game("pause_resume");
  const auto run = game.Run("pause_resume.script",
                            {{"FirstOpenKey", 0}, {"CurrentLevelKey", 8}, {"BiggestPlayLevelKey", 8}});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Fatal on a mismatch, because the references below index dumps 0 to 4 in the order the script
  // wrote them.
  ASSERT_EQ(run.dumps.size(), 5u);
  const auto& playing = run.dumps[0];
  const auto& paused = run.dumps[1];
  const auto& resumed = run.dumps[2];
  const auto& closed = run.dumps[3];
  const auto& won = run.dumps[4];

  EXPECT_EQ(Screen(playing), "play");
  EXPECT_FALSE(playing["paused"]);

  EXPECT_TRUE(paused["paused"]);
  EXPECT_TRUE(Logged(paused, "app paused"));
  // This line and "Game shown" come from the callback that ShowAds hands to the social SDK's Init.
  EXPECT_TRUE(Logged(paused, "Game hidden")) << "the social SDK hears of it";
  // ShowAds::OnPause returns early when paused is true; the ad comes with the resume.
  EXPECT_EQ(Screen(paused), "play") << "a pause shows no ad";

  EXPECT_FALSE(resumed["paused"]);
  EXPECT_TRUE(Logged(resumed, "app resumed"));
  EXPECT_TRUE(Logged(resumed, "Game shown"));
  EXPECT_EQ(Screen(resumed), "ad");
  // The empty default turns a missing "showing" into an ordinary failed comparison instead of an
  // exception.
  EXPECT_EQ(resumed["ads"].value("showing", ""), "appOpen");

  EXPECT_EQ(Screen(closed), "play");
  EXPECT_FALSE(closed["ads"].contains("showing"));

  EXPECT_TRUE(won["won"]) << "the level plays on after the ad";
  EXPECT_EQ(Screen(won), "win");
}

TEST(AppPause, TheControlTakesOnlyZeroOrOne) {
  Game game("pause_bad");
  const auto scriptFile = std::filesystem::path(::testing::TempDir()) / "pause_bad.script";
  std::ofstream(scriptFile) << "wait 0.1\nset app.paused yes\n";
  // An absolute path replaces the rig's scripts folder.
  const auto run = game.Run(scriptFile.string());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("line 2: app.paused takes 0 or 1"), std::string::npos) << run.err;
}

}  // namespace
