// All thirty levels played from a first launch, in turn, through the automation driver: each
// level by the winning line the level checker finds, then on through the win popup's next
// button, until the game has recorded every level as done.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game_player.h"
#include "run_game.h"

namespace {

using e2e::Player;
using e2e::Playing;
using e2e::WinButtonsShown;

constexpr int kLevels = 30;
// Slack after each turn's own time to play out, as the checker's --solution prints it.
constexpr float kTurnMargin = 0.25f;

struct Turn {
  std::string spin;
  int degrees = 0;
  float seconds = 0;
};

// Every level's winning line, from the checker's JSON lines.
std::map<int, std::vector<Turn>> Solutions(std::string& error) {
  const auto out = std::filesystem::path(::testing::TempDir()) / "levels_solutions.json";
  const std::string cmd = std::string("'") + SPINSIGHT_LEVELS_BINARY + "' --json > '" +
                          out.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  std::map<int, std::vector<Turn>> lines;
  std::istringstream in(e2e::Slurp(out));
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.contains("level")) continue;
    std::vector<Turn>& turns = lines[j["level"].get<int>()];
    for (const auto& t : j["solution"])
      turns.push_back({t["spin"].get<std::string>(), t["degrees"].get<int>(),
                       t["seconds"].get<float>()});
  }
  if (lines.size() != kLevels) error = "the checker gave " + std::to_string(lines.size()) +
                                       " levels (exit status " + std::to_string(status) + ")";
  return lines;
}

std::string Script(const std::vector<Turn>& turns) {
  std::ostringstream s;
  for (const Turn& t : turns) {
    char wait[32];
    std::snprintf(wait, sizeof wait, "%.2f", t.seconds + kTurnMargin);
    s << "turn " << t.spin << ' ' << t.degrees << "\nwait " << wait << '\n';
  }
  return s.str();
}

TEST(LevelsPlayed, EveryLevelIsWonInTurnFromAFirstLaunchToTheLastLevel) {
  if (SPINSIGHT_LEVELS_AUTHORED < kLevels)
    GTEST_SKIP() << "only " << SPINSIGHT_LEVELS_AUTHORED << " of " << kLevels
                 << " levels are authored";
  std::string error;
  const auto solutions = Solutions(error);
  ASSERT_TRUE(error.empty()) << error;

  Player game(e2e::FreshDataDir("levels_played"));
  ASSERT_TRUE(game.IsReady()) << game.Errors();
  // No interstitial in the way of the popups' buttons.
  ASSERT_TRUE(game.Run("set ads.fill 0\n")) << game.Errors();

  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const auto& turns = solutions.at(level);
    ASSERT_FALSE(turns.empty()) << "the checker found no winning line";
    // A first launch goes straight into level 1; each later one comes through the button.
    nlohmann::json state = game.WaitFor([level](const auto& d) { return Playing(d, level); }, 5);
    ASSERT_TRUE(Playing(state, level)) << state.dump();

    ASSERT_TRUE(game.Run(Script(turns))) << game.Errors();
    state = game.WaitFor([](const auto& d) { return d.value("won", false); }, 5);
    ASSERT_TRUE(state.value("won", false)) << "not won after its line: " << state.dump();
    EXPECT_FALSE(state.value("lost", true));

    // The win popup, its buttons one after another, and after levels 5 and 15 the rate prompt.
    state = game.WaitFor([](const auto& d) {
      return WinButtonsShown(d) || d.value("screen", "") == "rate";
    }, 8);
    if (state.value("screen", "") != "rate")
      state = game.WaitFor([](const auto& d) { return d.value("screen", "") == "rate"; }, 1.5f);
    if (state.value("screen", "") == "rate") {
      state = game.WaitFor([](const auto& d) { return d["ui"].value("rateClosable", false); }, 5);
      // The prompt fades out before the popup under it takes presses again.
      ASSERT_TRUE(game.Run("click RatePopup/CloseButton\nwait 1\n")) << game.Errors();
      state = game.WaitFor(WinButtonsShown, 5);
    }
    ASSERT_TRUE(WinButtonsShown(state)) << state.dump();
    ASSERT_TRUE(game.Run("click WinPopup/NextButton\n")) << game.Errors();
  }

  // After the last level the closing screen, and past it the level list with every level done.
  const nlohmann::json ending =
      game.WaitFor([](const auto& d) { return d.value("screen", "") == "ending"; }, 5);
  ASSERT_EQ(ending.value("screen", ""), "ending") << ending.dump();
  // The fade that brought it in clears first.
  ASSERT_TRUE(game.Run("wait 1\nclick EndingScreen/Panel/ContinueButton\n")) << game.Errors();
  const nlohmann::json state =
      game.WaitFor([](const auto& d) { return d.value("screen", "") == "list"; }, 5);
  EXPECT_EQ(state.value("screen", ""), "list") << state.dump();
  ASSERT_TRUE(state.contains("prefs"));
  EXPECT_EQ(state["prefs"].value("BiggestPlayLevelKey", 0), kLevels) << state["prefs"].dump();
  EXPECT_EQ(state["prefs"].value("WinAllKey", 0), 1) << state["prefs"].dump();
}

}  // namespace
