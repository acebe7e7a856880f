// A fixture level played through the program with `turn` commands only: won by one sequence,
// lost by another; the dumps show the spins, the moves and the stored progress.
#include <gtest/gtest.h>

#include "game_with_levels.h"
#include "run_game.h"

namespace {

const nlohmann::json* FindItem(const nlohmann::json& dump, const std::string& name) {
  for (const auto& item : dump["items"])
    if (item["name"] == name) return &item;
  return nullptr;
}

TEST(FixtureLevelRun, TurnsAloneWinLevelOneAndStoreTheProgress) {
  const auto game = e2e::GameWithFixtureLevels("win");
  const auto dir = e2e::FreshDataDir("fixture_win");
  // A first launch goes straight into level 1; its free hint shows the three turns.
  const auto r = e2e::RunGame(dir,
                              "wait 1\ndump\n"
                              "turn Spin1 90\nwait 0.5\ndump\n"
                              "turn SpinSide 180\nwait 0.5\n"
                              "turn SpinTop 90\nwait 0.2\ndump\nwait 6\ndump\n",
                              "", game.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 4u) << r.out;
  EXPECT_EQ(dumps[0]["level"], 1);
  EXPECT_EQ(dumps[0]["state"], "Play");
  EXPECT_EQ(dumps[0]["hint"]["shown"], true);
  EXPECT_EQ(dumps[1]["spins"][0]["name"], "Spin1");
  EXPECT_NEAR(dumps[1]["spins"][0]["angle"].get<double>(), 90, 1e-3);
  EXPECT_EQ(dumps[1]["won"], false);

  const auto* hero = FindItem(dumps[2], "Hero");
  ASSERT_TRUE(hero) << dumps[2].dump();
  EXPECT_EQ((*hero)["kind"], "main");
  EXPECT_EQ((*hero)["moving"], true) << "the last turn opens the way: the hero sets off";

  const auto& last = dumps[3];
  EXPECT_EQ(last["won"], true);
  EXPECT_EQ(last["screen"], "win");
  EXPECT_EQ(last["prefs"]["BiggestPlayLevelKey"], 2);
  EXPECT_EQ(last["prefs"]["CurrentLevelKey"], 2);
}

// Level 4 of the fixtures: whichever way its spin turns, the hero ends on a hazard.
TEST(FixtureLevelRun, AHazardLosesAndLeavesTheProgressAlone) {
  const auto game = e2e::GameWithFixtureLevels("lose");
  const auto dir = e2e::FreshDataDir("fixture_lose");
  const auto r = e2e::RunGame(dir, "wait 1\nclick MainMenu/PlayButton\nwait 1.5\nturn Spin1 90\nwait 6\ndump\n",
                              "--pref FirstOpenKey=0 --pref CurrentLevelKey=4 --pref BiggestPlayLevelKey=4",
                              game.string());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 1u) << r.out;
  EXPECT_EQ(dumps[0]["lost"], true) << dumps[0].dump();
  EXPECT_EQ(dumps[0]["won"], false);
  EXPECT_EQ(dumps[0]["screen"], "lose");
  EXPECT_EQ(dumps[0]["level"], 4);
  EXPECT_EQ(dumps[0]["prefs"]["BiggestPlayLevelKey"], 4);
  EXPECT_EQ(dumps[0]["prefs"]["CurrentLevelKey"], 4);
}

}  // namespace
