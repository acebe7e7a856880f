// The browser carries a script on one frame per call (ScriptDriver::Step) instead of running
// it whole: the frames, their order and the dumps must be the desktop run's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/options.h"
#include "app/runtime.h"
#include "app/script.h"
#include "app/script_driver.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"
#include "run_game.h"

namespace {

// Every kind of command that steps frames, and some that do not.
constexpr const char* kScript =
    "wait 0.3\ndump\n"
    "press 360 200\nmove 380 220\nrelease 380 220\ntap 360 200\ndrag 100 200 600 200 0.2\n"
    "key Tab\nset app.paused 1\nwait 0.1\nset app.paused 0\nresize 600 1000\ndump\n"
    "turn Spin1 90\nwait 1\ndump\n";

// Owns one headless game and the driver that plays scripts on it. A constructor cannot use ASSERT,
// so a failed start is only recorded by EXPECT and each test must check `driver` before using it.
struct Game {
  explicit Game(const std::string& name) {
    spinsight::app::Options options;
    options.headless = true;
    options.dataDir = e2e::FreshDataDir(name).string();
    // The seed is fixed so that two games given the same script can be compared dump for dump.
    options.seed = 7;
    options.programPath = SPINSIGHT_BINARY;
    std::string error;
    runtime = spinsight::app::Runtime::Create(options, error);
    EXPECT_TRUE(runtime) << error;
    // Leaves `driver` null, which is what the tests' ASSERT_TRUE on it catches.
    if (!runtime) return;
    runtime->GetLog().SetStderr(false);
    driver = std::make_unique<spinsight::app::ScriptDriver>(*runtime, out, err);
    EXPECT_TRUE(runtime->Start());
  }
  // Declaration order matters: members are destroyed in reverse, so the driver goes before the
  // runtime and the streams it was given.
  std::ostringstream out, err;
  std::unique_ptr<spinsight::app::Runtime> runtime;
  std::unique_ptr<spinsight::app::ScriptDriver> driver;
};

// Steps `game` through `script` one Step at a time; each true Step must be exactly one frame.
int StepThrough(Game& game, const std::string& script, int& steps) {
  const auto parsed = spinsight::app::ParseScript(script);
  EXPECT_FALSE(parsed.error);
  game.driver->Begin(parsed.commands);
  steps = 0;
  // The frame is read before the first Step, and `steps` goes up only after a Step that returned
  // true. If Step returns true three times and then false, it is called four times here and
  // `steps` is 3.
  for (auto frame = game.runtime->GetClock().Frame(); game.driver->Step(); ++steps) {
    EXPECT_EQ(game.runtime->GetClock().Frame(), frame + 1) << "step " << steps;
    frame = game.runtime->GetClock().Frame();
  }
  EXPECT_TRUE(game.driver->IsEnded());
  EXPECT_FALSE(game.driver->Step()) << "an ended script stays ended";
  return game.driver->ExitCode();
}

// One game at a time: the game's singletons are the last one made.
TEST(ScriptStepping, OneFrameAStepGivesTheWholeRunsDumps) {
  std::string wholeDumps;
  std::uint64_t framesRun = 0;
  {
    Game whole("stepping_whole");
    ASSERT_TRUE(whole.driver);
    // Only the difference is compared, so frames already counted before the script do not matter.
    const auto start = whole.runtime->GetClock().Frame();
    ASSERT_EQ(whole.driver->Run(spinsight::app::ParseScript(kScript).commands), 0) << whole.err.str();
    framesRun = whole.runtime->GetClock().Frame() - start;
    // Copied out because the game and its stream end with this block, before the second game is
    // made.
    wholeDumps = whole.out.str();
  }
  Game stepped("stepping_stepped");
  ASSERT_TRUE(stepped.driver);
  int steps = 0;
  ASSERT_EQ(StepThrough(stepped, kScript, steps), 0) << stepped.err.str();
  EXPECT_EQ(static_cast<std::uint64_t>(steps), framesRun);
  EXPECT_EQ(stepped.out.str(), wholeDumps);
  // The script has three dump commands with one line each; without this, two empty outputs would
  // also compare equal.
  EXPECT_EQ(std::count(wholeDumps.begin(), wholeDumps.end(), '\n'), 3);
}

TEST(ScriptStepping, AFailingCommandOrQuitEndsTheStepping) {
  struct Case {
    const char* script;
    int exitCode;
    const char* error;
    int dumps;
  };
  // `dumps` counts the dump commands reached before the end: the first script fails on its third
  // line, so its second dump never prints and one line is expected.
  const Case cases[] = {
      {"wait 0.1\ndump\nclick NoSuchButton\ndump\n", 2, "line 3: no active, interactable button 'NoSuchButton'", 1},
      {"dump\nturn Spin9 90\nwait 1\n", 2, "line 2: no spin 'Spin9' in the loaded level", 1},
      {"wait 0.1\nquit\nwait 5\ndump\n", 0, "", 0},
      {"dump\nresize 0 10\n", 2, "line 2: resize needs whole pixel sizes from 1 to 8192", 1},
  };
  for (const Case& c : cases) {
    Game game("stepping_ends");
    ASSERT_TRUE(game.driver);
    int steps = 0;
    EXPECT_EQ(StepThrough(game, c.script, steps), c.exitCode) << c.script;
    EXPECT_NE(game.err.str().find(c.error), std::string::npos) << c.script << game.err.str();
    const std::string out = game.out.str();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.dumps) << c.script;
    // The second and third scripts stop ahead of a wait of 1 and 5 seconds, whose frames would add
    // to the count if they ran.
    EXPECT_LT(steps, 60) << "nothing after the end ran: " << c.script;
  }
}

}  // namespace
