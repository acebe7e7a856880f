// The level checker on small levels whose verdicts are known (tests/e2e/levels/checker/):
// what it reports, its exit code, and that its winning line plays through the driver.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/options.h"
#include "app/runtime.h"
#include "app/script.h"
#include "app/script_driver.h"
#include "engine/platform/log.h"
#include "run_game.h"

namespace {

namespace fs = std::filesystem;

// This test's own scratch folder: CTest runs each test in a process of its own, side by side,
// and other checkouts of the game may run theirs on the same machine.
fs::path Scratch() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::size_t tree = std::hash<std::string>{}(SPINSIGHT_SOURCE_DIR);
  return fs::path(::testing::TempDir()) /
         ("levels_checker_" + std::to_string(tree % 1000000) + "_" + test->name());
}

// A data folder of the game's own data with the fixture levels in place of its levels.
fs::path FixtureData() {
  const fs::path data = Scratch() / "data";
  // Made anew each run: a folder left by an older build would miss data added since.
  fs::remove_all(data);
  fs::create_directories(data);
  for (const auto& entry : fs::directory_iterator(SPINSIGHT_DATA_DIR))
    if (entry.path().filename() != "levels")
      fs::create_directory_symlink(entry.path(), data / entry.path().filename());
  fs::create_directory_symlink(fs::path(SPINSIGHT_SOURCE_DIR) / "tests/e2e/levels/checker",
                               data / "levels");
  return data;
}

struct CheckerRun {
  int exitCode = -1;
  std::string out;
};

CheckerRun Checker(const std::string& args) {
  const fs::path out = Scratch() / "checker.out";
  const std::string cmd = std::string("'") + SPINSIGHT_LEVELS_BINARY + "' --data '" +
                          FixtureData().string() + "' " + args + " > '" + out.string() + "' 2>&1";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, e2e::Slurp(out)};
}

std::map<int, nlohmann::json> Reports(const std::string& out) {
  std::map<int, nlohmann::json> reports;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.contains("level")) reports[j["level"].get<int>()] = j;
  }
  return reports;
}

struct Verdict {
  int level;
  bool isWinnable;
  int fewest;
  int par;  // as the level stores it; 0 for none
  bool isTapWin;
  bool isHintWin;
  const char* hintNote;  // a part of it
  const char* decoNote;  // a part of it; "" for none at all
};

TEST(LevelChecker, ReportsWhatEachLevelAllows) {
  const Verdict cases[] = {
      {1, true, 1, 1, false, true, "", ""},
      {2, true, 2, 2, true, false, "not won", ""},
      {3, true, 1, 1, false, false, "step 1: the level is lost", ""},
      {4, false, -1, 0, false, false, "not won", ""},
      // Level 1 again, with its cloud moved onto the spin: the bunting stays clear.
      {5, true, 1, 1, false, true, "", "Deco/Before over Spin1; Deco/Win/Rainbow over Spin1"},
      // Level 1 again, claiming a par of two.
      {6, true, 1, 2, false, true, "", ""},
  };
  const CheckerRun run =
      Checker("--json --level 1 --level 2 --level 3 --level 4 --level 5 --level 6");
  const auto reports = Reports(run.out);
  ASSERT_EQ(reports.size(), 6u) << run.out;
  for (const Verdict& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    const nlohmann::json& r = reports.at(c.level);
    EXPECT_EQ(r["error"], "");
    EXPECT_EQ(r["winnable"], c.isWinnable);
    EXPECT_EQ(r["fewest"], c.fewest);
    EXPECT_EQ(r["par"], c.par);
    EXPECT_EQ(r["tapWin"], c.isTapWin);
    EXPECT_EQ(r["hintWin"], c.isHintWin);
    EXPECT_NE(r["hintNote"].get<std::string>().find(c.hintNote), std::string::npos) << r.dump();
    const std::string deco = r["decoNote"].get<std::string>();
    if (*c.decoNote)
      EXPECT_NE(deco.find(c.decoNote), std::string::npos) << r.dump();
    else
      EXPECT_EQ(deco, "");
    EXPECT_EQ(deco.find("Bunting"), std::string::npos) << r.dump();
  }
  // Level 3 can be lost by turning towards the spikes; in level 4 every position is a dead
  // end, and with nothing to lose to, a stuck one.
  EXPECT_EQ(reports.at(3)["losses"], 1);
  EXPECT_EQ(reports.at(3)["stuck"], 0);
  EXPECT_EQ(reports.at(4)["deadEnds"], reports.at(4)["positions"]);
  EXPECT_EQ(reports.at(4)["stuck"], reports.at(4)["positions"]);
  EXPECT_EQ(reports.at(1)["deadEnds"], 0);
}

TEST(LevelChecker, ExitCodeIsTheVerdictOfTheLevelsChecked) {
  const CheckerRun good = Checker("--level 1");
  EXPECT_EQ(good.exitCode, 0) << good.out;
  EXPECT_NE(good.out.find("ok"), std::string::npos) << good.out;
  for (const char* failing :
       {"--level 2", "--level 3", "--level 4", "--level 5", "--level 6", "--level 1 --level 4"}) {
    const CheckerRun bad = Checker(failing);
    EXPECT_EQ(bad.exitCode, 1) << failing << '\n' << bad.out;
    EXPECT_NE(bad.out.find("FAIL"), std::string::npos) << failing << '\n' << bad.out;
  }
  EXPECT_EQ(Checker("--level 31").exitCode, 2);
}

TEST(LevelChecker, MarkdownTableHasARowPerLevel) {
  const CheckerRun run = Checker("--markdown --level 1 --level 4");
  EXPECT_NE(run.out.find("| level | spins |"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("| 1     | 1     | yes"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("| 4     | 2     | no "), std::string::npos) << run.out;
}

TEST(LevelChecker, TableNamesTheDecorationOverASpin) {
  const CheckerRun run = Checker("--level 5");
  EXPECT_NE(run.out.find("level 5 decoration: Deco/Before over Spin1"), std::string::npos)
      << run.out;
}

// A par above the fewest turns would hand out three stars too easily; one below, never.
TEST(LevelChecker, TableNamesAParThatIsNotTheFewest) {
  const CheckerRun run = Checker("--level 6");
  EXPECT_NE(run.out.find("level 6 par: 2 stored, 1 is the fewest"), std::string::npos)
      << run.out;
  EXPECT_EQ(Checker("--level 1").out.find(" par: "), std::string::npos);
}

// The printed line is a script: played by the driver on a first launch, it wins level 1.
TEST(LevelChecker, SolutionIsAScriptThatWinsThroughTheDriver) {
  const CheckerRun run = Checker("--solution 1");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const auto parsed = spinsight::app::ParseScript(run.out);
  ASSERT_FALSE(parsed.error) << *parsed.error;
  ASSERT_EQ(parsed.commands.size(), 2u) << run.out;
  EXPECT_EQ(parsed.commands[0].kind, spinsight::app::ScriptCommand::Kind::Turn);
  EXPECT_EQ(parsed.commands[0].text, "Spin1");
  EXPECT_EQ(parsed.commands[0].numbers.front(), -90);

  spinsight::app::Options options;
  options.headless = true;
  options.dataDir = e2e::FreshDataDir("levels_checker_solution").string();
  // The game takes its data from next to its program.
  options.programPath = (FixtureData().parent_path() / "spinsight").string();
  std::string error;
  auto runtime = spinsight::app::Runtime::Create(options, error);
  ASSERT_TRUE(runtime) << error;
  runtime->GetLog().SetStderr(false);
  ASSERT_TRUE(runtime->Start());
  std::ostringstream out;
  std::ostringstream err;
  spinsight::app::ScriptDriver driver(*runtime, out, err);
  auto script = spinsight::app::ParseScript("wait 0.5\n" + run.out + "dump\n");
  ASSERT_FALSE(script.error);
  ASSERT_EQ(driver.Run(script.commands), 0) << err.str();
  const auto dump = nlohmann::json::parse(out.str(), nullptr, false);
  EXPECT_EQ(dump.value("won", false), true) << out.str();
}

TEST(LevelChecker, AtlasIsOnePictureOfSixByFiveTiles) {
  const fs::path png = Scratch() / "atlas.png";
  fs::remove(png);
  const CheckerRun run = Checker("--atlas '" + png.string() + "' --level 1 --level 2");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::ifstream in(png, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  ASSERT_TRUE(in) << "no PNG written";
  EXPECT_EQ(header[1], 'P');
  const auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  // Tiles a fifth of the 720 x 1280 screen, six across and five down.
  EXPECT_EQ(be32(16), 720 / 5 * 6);
  EXPECT_EQ(be32(20), 1280 / 5 * 5);
}

}  // namespace
