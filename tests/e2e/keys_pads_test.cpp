// Playing without a pointer, through the program: scripts of `key` and `pad` lines only win
// levels, go back from every screen, and are refused where a tap would be.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

// Time for the fade into a level (0.9 s) to uncover it.
constexpr const char* kAfterFade = "wait 1.2\n";
// From a win to the popup with its buttons popped in.
constexpr const char* kToWinPopup = "wait 4.5\n";
// From a press of the popup's next button to the next level, uncovered.
constexpr const char* kToNextLevel = "wait 2.5\n";

struct Step {
  std::string spin;  // a turn: SpinN and its degrees; else a wait
  int degrees = 0;
  float seconds = 0;
};

// The checker's winning line for a level, as turns and waits.
std::vector<Step> Solution(int level) {
  const std::string line = e2e::CheckerSolution(level);
  EXPECT_FALSE(line.empty()) << "the checker gave no line for level " << level;
  std::vector<Step> steps;
  std::istringstream lines(line);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    Step step;
    if (word == "turn")
      words >> step.spin >> step.degrees;
    else if (word == "wait")
      words >> step.seconds;
    else
      continue;
    steps.push_back(step);
  }
  EXPECT_FALSE(steps.empty()) << "no winning line for level " << level;
  return steps;
}

// How many spins the level's template has: nodes named Spin1, Spin2, ...
int SpinCount(int level) {
  const auto file = std::filesystem::path(SPINSIGHT_DATA_DIR) / "levels" / ("Level_" + std::to_string(level) + ".json");
  const auto root = nlohmann::json::parse(e2e::Slurp(file), nullptr, false, true);
  int count = 0;
  std::vector<const nlohmann::json*> open{&root};
  while (!open.empty()) {
    const nlohmann::json* node = open.back();
    open.pop_back();
    const std::string name = node->value("name", "");
    if (name.size() > 4 && name.rfind("Spin", 0) == 0 && std::isdigit(static_cast<unsigned char>(name[4]))) ++count;
    if (node->contains("children"))
      for (const auto& child : (*node)["children"]) open.push_back(&child);
  }
  EXPECT_GT(count, 0) << file;
  return count;
}

// The level's turns as Tab presses (nothing is focused when a level starts; Tab walks Spin1,
// Spin2, ... round) and quarter turns, Q counter-clockwise and E clockwise.
std::string KeyLines(int level) {
  const std::vector<Step> steps = Solution(level);
  const int spinCount = SpinCount(level);
  std::string script;
  int focus = -1;
  for (const Step& step : steps) {
    if (step.spin.empty()) {
      script += "wait " + std::to_string(step.seconds) + "\n";
      continue;
    }
    const int target = std::stoi(step.spin.substr(4)) - 1;
    for (; focus != target; focus = (focus + 1) % spinCount) script += "key Tab\n";
    for (int q = 0; q < std::abs(step.degrees) / 90; ++q) script += step.degrees > 0 ? "key Q\n" : "key E\n";
    // The drag the checker's line stands for takes 0.3 s more than a key.
    script += "wait 0.3\n";
  }
  return script;
}

std::vector<nlohmann::json> Play(const std::string& name, const std::string& script,
                                 const std::string& prefs = "") {
  const auto result = e2e::RunGame(e2e::FreshDataDir(name), script, prefs);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.Dumps();
}

// Only key, pad, wait and dump lines: nothing a pointer does.
bool HasOnlyKeys(const std::string& script, const std::string& device) {
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line.rfind(device + " ", 0) != 0 && line.rfind("wait ", 0) != 0 && line != "dump")
      return false;
  return true;
}

TEST(KeysAlone, WinTheFirstLevelsFromTheFirstLaunchOnThroughTheWinPopups) {
  // The first launch goes straight into level 1. Shift+Tab from nothing focuses the popup's
  // last button, next.
  std::string script = kAfterFade + KeyLines(1) + kToWinPopup + "dump\n";
  script += std::string("key Shift+Tab\ndump\nkey Return\n") + kToNextLevel;
  script += KeyLines(2) + kToWinPopup + "dump\n";
  script += std::string("key Shift+Tab\nkey Space\n") + kToNextLevel;
  // Level 3 has half turns: two quick quarters are one release.
  script += KeyLines(3) + kToWinPopup + "dump\n";
  ASSERT_TRUE(HasOnlyKeys(script, "key")) << script;

  const auto dumps = Play("keys_win", script);
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_EQ(dumps[0]["screen"], "win");
  EXPECT_EQ(dumps[0]["won"], true);
  EXPECT_EQ(dumps[1]["focus"], "Main/Canvas/WinPopup/NextButton");
  EXPECT_EQ(dumps[2]["screen"], "win") << dumps[2].dump();
  EXPECT_EQ(dumps[2]["prefs"]["CurrentLevelKey"], 3);
  EXPECT_EQ(dumps[3]["screen"], "win") << dumps[3].dump();
  EXPECT_EQ(dumps[3]["prefs"]["CurrentLevelKey"], 4);
  // A quick double press is one turn, as the drag to the half is: won at par, three stars.
  EXPECT_EQ(dumps[3]["turns"], dumps[3]["par"]) << dumps[3].dump();
  EXPECT_EQ(dumps[3]["prefs"]["StarKey_3"], 3);
}

TEST(PadAlone, WinsTheFirstTwoLevelsThroughTheWinPopup) {
  // Level 1 has one spin and wins with a clockwise quarter; on the popup the d-pad walks
  // replay, list, next. Level 2 wins with Spin1 then Spin2 clockwise, Spin2 above Spin1.
  std::string script = std::string(kAfterFade) + "pad dpdown\ndump\npad rightshoulder\n" + kToWinPopup;
  script += "pad dpright\npad dpright\npad dpright\ndump\npad a\n" + std::string(kToNextLevel);
  script += "pad dpup\npad rightshoulder\nwait 0.6\npad dpup\ndump\npad rightshoulder\n";
  script += kToWinPopup + std::string("dump\n");
  ASSERT_TRUE(HasOnlyKeys(script, "pad")) << script;

  const auto dumps = Play("pad_win", script);
  ASSERT_EQ(dumps.size(), 4u);
  EXPECT_EQ(dumps[0]["focus"], "Main/LevelParent/Level_1/Spin1");
  EXPECT_EQ(dumps[1]["focus"], "Main/Canvas/WinPopup/NextButton");
  EXPECT_EQ(dumps[2]["focus"], "Main/LevelParent/Level_2/Spin2");
  EXPECT_EQ(dumps[3]["screen"], "win") << dumps[3].dump();
  EXPECT_EQ(dumps[3]["prefs"]["CurrentLevelKey"], 3);
}

TEST(KeysAlone, TabWalksTheSpinsInNameOrderAndShiftTabBack) {
  // Level 5 has four spins.
  const std::string prefs = "--pref FirstOpenKey=0 --pref CurrentLevelKey=5 --pref BiggestPlayLevelKey=5";
  std::string script = "wait 0.5\nkey Tab\nkey Tab\nkey Return\n" + std::string(kAfterFade) + "dump\n";
  for (const char* key : {"Tab", "Tab", "Tab", "Tab", "Tab", "Shift+Tab", "Shift+Tab"})
    script += std::string("key ") + key + "\ndump\n";
  const auto dumps = Play("keys_tab", script, prefs);
  ASSERT_EQ(dumps.size(), 8u);
  EXPECT_EQ(dumps[0]["level"], 5);
  EXPECT_EQ(dumps[0]["screen"], "play");
  EXPECT_TRUE(dumps[0]["focus"].is_null()) << "a level starts with nothing focused";
  const char* expected[] = {"Spin1", "Spin2", "Spin3", "Spin4", "Spin1", "Spin4", "Spin3"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(dumps[static_cast<std::size_t>(i) + 1]["focus"],
              std::string("Main/LevelParent/Level_5/") + expected[i])
        << "after key " << i + 1;
}

struct BackCase {
  const char* name;
  const char* prefs;
  const char* reach;  // the script up to the screen under test
  const char* from;
  const char* key;
  const char* to;
};

TEST(KeysGoBack, EscBackspaceAndPadBLeaveEachScreen) {
  const char* menu = "--pref FirstOpenKey=0";
  const BackCase cases[] = {
      {"list_esc", menu, "wait 1.5\nkey Tab\nkey Tab\nkey Tab\nkey Return\nwait 1.5\n", "list", "key Escape", "menu"},
      {"list_backspace", menu, "wait 1.5\nkey Shift+Tab\nkey Return\nwait 1.5\n", "list", "key Backspace", "menu"},
      {"list_pad", menu, "wait 1.5\nkey Shift+Tab\nkey Return\nwait 1.5\n", "list", "pad b", "menu"},
      {"level_esc", "", kAfterFade, "play", "key Escape", "list"},
      {"win_esc", "", "wait 1.2\nkey Tab\nkey E\nwait 4.5\n", "win", "key Escape", "list"},
      {"menu_esc", menu, "wait 1.5\n", "menu", "key Escape", "menu"},
  };
  for (const BackCase& c : cases) {
    const std::string script = std::string(c.reach) + "dump\n" + c.key + "\nwait 1.5\ndump\n";
    const auto dumps = Play(std::string("back_") + c.name, script, c.prefs);
    ASSERT_EQ(dumps.size(), 2u) << c.name;
    EXPECT_EQ(dumps[0]["screen"], c.from) << c.name;
    EXPECT_EQ(dumps[1]["screen"], c.to) << c.name;
  }
}

TEST(KeysGoBack, EscClosesTheRatePrompt) {
  // The rate prompt follows the win popup of level 5.
  std::string script = "wait 0.5\nkey Tab\nkey Tab\nkey Return\n" + std::string(kAfterFade);
  script += KeyLines(5) + kToWinPopup + "dump\nkey Escape\nwait 1\ndump\n";
  const auto dumps = Play("back_rate", script,
                          "--pref FirstOpenKey=0 --pref CurrentLevelKey=5 --pref BiggestPlayLevelKey=5");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["screen"], "rate");
  EXPECT_EQ(dumps[1]["screen"], "win");
}

TEST(KeysRefused, WhereATapWouldBe) {
  // Level 1 from the menu's play button: a clockwise quarter sends the hero walking to the win.
  const std::string script =
      "wait 0.5\nkey Tab\nkey Tab\nkey Return\n"
      "wait 0.4\nkey Tab\ndump\n"                // under the fade in: nothing to focus
      "wait 0.9\nkey Tab\nkey E\nwait 0.3\n"    // the hero walks
      "key Q\nwait 0.2\ndump\n"                 // refused: the spin stays
      "wait 2\ndump\n";
  const auto dumps = Play("keys_refused", script, "--pref FirstOpenKey=0");
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_TRUE(dumps[0]["focus"].is_null());
  EXPECT_EQ(dumps[1]["spins"][0]["angle"], -90.0);
  EXPECT_EQ(dumps[1]["focus"], "Main/LevelParent/Level_1/Spin1");
  EXPECT_EQ(dumps[2]["won"], true);
}

TEST(KeysRefused, APointerPressEndsTheFocusSoAHeldSpinTakesNoKey) {
  // Spin1 of level 1 sits at the screen's middle; the press takes it and holds it.
  const std::string held =
      "wait 1.2\nkey Tab\ndump\npress 460 610\nkey Q\nwait 0.3\ndump\nrelease 460 610\nwait 0.3\ndump\n";
  const auto dumps = Play("keys_held", held);
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["focus"], "Main/LevelParent/Level_1/Spin1");
  ASSERT_EQ(dumps[1]["spins"][0]["held"], true) << "the press missed the spin";
  EXPECT_TRUE(dumps[1]["focus"].is_null());
  EXPECT_EQ(dumps[1]["spins"][0]["angle"], 0.0);
  EXPECT_EQ(dumps[2]["spins"][0]["angle"], 0.0);
}

TEST(KeysShortcuts, HAsksForTheHint) {
  // Level 3 pays for its hint with a rewarded video, as a click on the bar's button does.
  const std::string prefs = "--pref FirstOpenKey=0 --pref CurrentLevelKey=3 --pref BiggestPlayLevelKey=3";
  const std::string script = "wait 0.5\nkey Tab\nkey Tab\nkey Return\n" + std::string(kAfterFade) +
                             "dump\nkey H\nwait 6.5\ndump\nkey R\nwait 0.5\ndump\n";
  const auto dumps = Play("keys_hint", script, prefs);
  ASSERT_EQ(dumps.size(), 3u);
  EXPECT_EQ(dumps[0]["hint"]["shown"], false);
  EXPECT_EQ(dumps[1]["hint"]["shown"], true);
  // Without a restart button in the bar, R does nothing.
  EXPECT_EQ(dumps[2]["screen"], "play");
}

TEST(KeysScript, ABadKeyOrButtonNameStopsTheScriptBeforeItRuns) {
  for (const char* line : {"key Nokey", "pad nobutton"}) {
    const auto result = e2e::RunGame(e2e::FreshDataDir("keys_bad"), std::string("dump\n") + line + "\n");
    EXPECT_EQ(result.exitCode, 2) << line;
    EXPECT_NE(result.err.find("line 2: unknown"), std::string::npos) << result.err;
    EXPECT_TRUE(result.Dumps().empty()) << "the script ran before its bad line was found";
  }
}

}  // namespace
