// Stars against the level's par and the bar's restart, through the game in this process:
// winning lines from the level checker, the stars on the win popup, the level list and the
// main menu, the best kept across launches, and a restart that shows no interstitial.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "game_player.h"
#include "run_game.h"

namespace {

using e2e::Player;
using e2e::Playing;
using e2e::WinButtonsShown;
using Prefs = std::vector<std::pair<std::string, std::string>>;

// The checker's shortest winning line of `level`, as script lines.
std::string Solution(int level) { return e2e::CheckerSolution(level); }

// Level 1's only spin starts open to the left and wins once it opens upwards.
constexpr const char* kLevel1InThree = "turn Spin1 90\nwait 0.5\nturn Spin1 90\nwait 0.5\n"
                                       "turn Spin1 90\nwait 2\n";
constexpr const char* kLevel1InFour = "turn Spin1 90\nwait 0.5\nturn Spin1 90\nwait 0.5\n"
                                      "turn Spin1 -90\nwait 0.5\nturn Spin1 180\nwait 2\n";

// Into `level` from the menu, with levels before it reached.
Prefs At(int level) {
  return {{"FirstOpenKey", "0"},
          {"CurrentLevelKey", std::to_string(level)},
          {"BiggestPlayLevelKey", std::to_string(level)}};
}

constexpr const char* kPlayFromMenu = "set ads.fill 0\nwait 0.2\nclick MainMenu/PlayButton\n";

nlohmann::json WinPopupWithStars(Player& game) {
  return game.WaitFor(
      [](const nlohmann::json& d) {
        if (!WinButtonsShown(d)) return false;
        for (const auto& scale : d["ui"]["winStars"]["scales"])
          if (scale.get<float>() < 0.999f) return false;
        return true;
      },
      8);
}

struct StarCase {
  const char* name;
  int level;
  std::string line;  // the turns, from the level in play
  const char* still;  // a spin that drives none: a small turn of it snaps back
  int turns;
  int par;
  int stars;
};

TEST(Stars, AWinEarnsStarsByItsTurnsAgainstPar) {
  const std::string level3 = Solution(3);
  const std::string level7 = Solution(7);
  ASSERT_FALSE(level3.empty() || level7.empty()) << "the checker gave no line";
  const StarCase cases[] = {
      {"level 3 at par", 3, level3, "Spin2", 3, 3, 3},
      // Its first turn brings the driven spin along: one release, one turn.
      {"level 7 at par", 7, level7, "Spin3", 3, 3, 3},
      {"level 1 at par + 2", 1, kLevel1InThree, "Spin1", 3, 1, 2},
      {"level 1 at par + 3", 1, kLevel1InFour, "Spin1", 4, 1, 1},
  };
  for (const StarCase& c : cases) {
    SCOPED_TRACE(c.name);
    Player game(e2e::FreshDataDir(std::string("stars_") + std::to_string(c.level) + "_" +
                                  std::to_string(c.stars)),
                At(c.level));
    ASSERT_TRUE(game.IsReady()) << game.Errors();
    ASSERT_TRUE(game.Run(kPlayFromMenu)) << game.Errors();
    nlohmann::json state =
        game.WaitFor([&c](const auto& d) { return Playing(d, c.level); }, 3);
    ASSERT_TRUE(Playing(state, c.level)) << state.dump();
    EXPECT_EQ(state["ui"]["barTurns"], "0 / par " + std::to_string(c.par));
    // A release that leaves every spin on its quarter is no turn. (A spin that drives
    // another may bring it to its own quarter with such a small turn: that is one.)
    ASSERT_TRUE(game.Run(std::string("turn ") + c.still + " 30\nwait 0.5\n")) << game.Errors();
    EXPECT_EQ(game.Dump()["turns"], 0);

    ASSERT_TRUE(game.Run(c.line)) << game.Errors();
    state = game.WaitFor([](const auto& d) { return d.value("won", false); }, 5);
    ASSERT_TRUE(state.value("won", false)) << state.dump();
    EXPECT_EQ(state["turns"], c.turns);
    EXPECT_EQ(state["par"], c.par);
    EXPECT_EQ(state["ui"]["barTurns"],
              std::to_string(c.turns) + " / par " + std::to_string(c.par));
    EXPECT_EQ(state["stars"], c.stars);
    EXPECT_EQ(state["prefs"].value("StarKey_" + std::to_string(c.level), 0), c.stars);

    state = WinPopupWithStars(game);
    EXPECT_EQ(state["ui"]["winStars"]["lit"], c.stars) << state.dump();
  }
}

// A later, worse win keeps the best; the list and the menu of a new launch show it.
TEST(Stars, TheBestIsKeptAcrossLaunchesAndShownOnTheListAndTheMenu) {
  const auto data = e2e::FreshDataDir("stars_best_kept");
  {
    // A first launch goes straight into level 1.
    Player game(data);
    ASSERT_TRUE(game.IsReady()) << game.Errors();
    ASSERT_TRUE(game.Run("set ads.fill 0\n")) << game.Errors();
    nlohmann::json state = game.WaitFor([](const auto& d) { return Playing(d, 1); }, 3);
    ASSERT_TRUE(Playing(state, 1)) << state.dump();
    ASSERT_TRUE(game.Run(Solution(1))) << game.Errors();
    state = game.WaitFor([](const auto& d) { return d.value("won", false); }, 5);
    ASSERT_EQ(state["stars"], 3) << state.dump();
  }
  Player game(data);
  ASSERT_TRUE(game.IsReady()) << game.Errors();
  ASSERT_TRUE(game.Run("wait 0.5\n")) << game.Errors();
  nlohmann::json state = game.Dump();
  ASSERT_EQ(state.value("screen", ""), "menu") << state.dump();
  EXPECT_EQ(state["ui"]["menuStars"], "3 / 90");

  // Level 1 again from the list, won at par + 3.
  ASSERT_TRUE(game.Run("set ads.fill 0\nclick MainMenu/LevelSelectButton\nwait 1.5\n"))
      << game.Errors();
  state = game.Dump();
  ASSERT_EQ(state.value("screen", ""), "list") << state.dump();
  EXPECT_EQ(state["list"]["cellStars"].value("1", -1), 3) << state["list"].dump();
  EXPECT_EQ(state["list"]["cellStars"].value("2", -1), 0) << state["list"].dump();
  ASSERT_TRUE(game.Run("click LevelCell_1\nwait 1\n")) << game.Errors();
  ASSERT_TRUE(game.Run(kLevel1InFour)) << game.Errors();
  state = WinPopupWithStars(game);
  EXPECT_EQ(state["ui"]["winStars"]["lit"], 1) << state.dump();
  EXPECT_EQ(state["stars"], 3);
  EXPECT_EQ(state["prefs"].value("StarKey_1", 0), 3);

  ASSERT_TRUE(game.Run("click WinPopup/LevelListButton\nwait 1.5\n")) << game.Errors();
  state = game.Dump();
  EXPECT_EQ(state["list"]["cellStars"].value("1", -1), 3) << state["list"].dump();
  ASSERT_TRUE(game.Run("click ListLevel/BackButton\nwait 1.5\n")) << game.Errors();
  state = game.Dump();
  ASSERT_EQ(state.value("screen", ""), "menu") << state.dump();
  EXPECT_EQ(state["ui"]["menuStars"], "3 / 90");
}

// Stars stored before the levels' pars changed (here: more than a win there would give now)
// stay, and count in the total.
TEST(Stars, StarsStoredEarlierStay) {
  Prefs prefs = At(3);
  prefs.emplace_back("StarKey_3", "3");
  prefs.emplace_back("StarKey_7", "2");
  Player game(e2e::FreshDataDir("stars_stored_stay"), prefs);
  ASSERT_TRUE(game.IsReady()) << game.Errors();
  ASSERT_TRUE(game.Run(kPlayFromMenu)) << game.Errors();
  nlohmann::json state = game.WaitFor([](const auto& d) { return Playing(d, 3); }, 3);
  ASSERT_TRUE(Playing(state, 3)) << state.dump();
  // Two wasted turns of the top spin first: five turns, par + 2.
  ASSERT_TRUE(game.Run("turn Spin1 90\nwait 0.5\nturn Spin1 -90\nwait 0.5\n" + Solution(3)))
      << game.Errors();
  state = WinPopupWithStars(game);
  EXPECT_EQ(state["turns"], 5) << state.dump();
  EXPECT_EQ(state["ui"]["winStars"]["lit"], 2) << state.dump();
  EXPECT_EQ(state["prefs"].value("StarKey_3", 0), 3);
  ASSERT_TRUE(game.Run("click WinPopup/LevelListButton\nwait 1.5\nclick ListLevel/BackButton\n"
                       "wait 1.5\n"))
      << game.Errors();
  EXPECT_EQ(game.Dump()["ui"]["menuStars"], "5 / 90");
}

bool AsksForAnInterstitial(const nlohmann::json& dump) {
  for (const auto& line : dump["log"])
    if (line.get<std::string>().find("ShowInterstitial") != std::string::npos) return true;
  return false;
}

// Past the interstitial spacing, the bar's level-list button asks for one; restart does not.
TEST(Restart, ReloadsTheLevelUnderTheFadeWithoutAnInterstitial) {
  Player game(e2e::FreshDataDir("restart_no_interstitial"), At(3));
  ASSERT_TRUE(game.IsReady()) << game.Errors();
  ASSERT_TRUE(game.Run("wait 0.2\nclick MainMenu/PlayButton\nwait 31\n")) << game.Errors();
  nlohmann::json state = game.Dump();
  ASSERT_TRUE(Playing(state, 3)) << state.dump();
  const nlohmann::json prefsBefore = state["prefs"];
  ASSERT_TRUE(game.Run("turn Spin1 180\nwait 1\n")) << game.Errors();
  ASSERT_EQ(game.Dump()["turns"], 1);

  ASSERT_TRUE(game.Run("click GamePlay/RestartButton\nwait 0.3\n")) << game.Errors();
  state = game.Dump();
  EXPECT_FALSE(state["ui"]["fade"].is_null()) << "restart goes behind the fade";
  EXPECT_FALSE(AsksForAnInterstitial(state)) << state["log"].dump();
  ASSERT_TRUE(game.Run("wait 1.5\n")) << game.Errors();
  state = game.Dump();
  ASSERT_TRUE(Playing(state, 3)) << state.dump();
  EXPECT_FALSE(AsksForAnInterstitial(state)) << state["log"].dump();
  EXPECT_FALSE(state["ads"].contains("showing")) << state["ads"].dump();
  EXPECT_EQ(state["turns"], 0);
  EXPECT_EQ(state["ui"]["barTurns"], "0 / par 3");
  EXPECT_EQ(state["prefs"], prefsBefore);

  ASSERT_TRUE(game.Run("click GamePlay/LevelListButton\nwait 0.6\n")) << game.Errors();
  state = game.Dump();
  EXPECT_TRUE(AsksForAnInterstitial(state)) << state["log"].dump();
}

TEST(Restart, IsRefusedWhileAnItemMoves) {
  Player game(e2e::FreshDataDir("restart_while_moving"));
  ASSERT_TRUE(game.IsReady()) << game.Errors();
  ASSERT_TRUE(game.Run("set ads.fill 0\n")) << game.Errors();
  nlohmann::json state = game.WaitFor([](const auto& d) { return Playing(d, 1); }, 3);
  ASSERT_TRUE(Playing(state, 1)) << state.dump();
  // The winning turn sets the hero walking to the flag.
  ASSERT_TRUE(game.Run("turn Spin1 -90\nwait 0.2\n")) << game.Errors();
  state = game.Dump();
  bool isMoving = false;
  for (const auto& item : state["items"]) isMoving = isMoving || item.value("moving", false);
  ASSERT_TRUE(isMoving) << state["items"].dump();

  ASSERT_TRUE(game.Run("click GamePlay/RestartButton\nwait 0.3\n")) << game.Errors();
  state = game.Dump();
  EXPECT_TRUE(state["ui"]["fade"].is_null()) << "no fade for a refused restart";
  state = game.WaitFor([](const auto& d) { return d.value("won", false); }, 5);
  EXPECT_TRUE(state.value("won", false)) << "the walk went on to the win: " << state.dump();
  EXPECT_EQ(state["turns"], 1);
}

}  // namespace
