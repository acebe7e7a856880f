// Input from outside the game, as an attacker or a broken server would send it: the game
// launches, says what it refused in one line, and plays on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "run_game.h"

namespace {

std::string DeepAnswer() {
  return R"({"adduration":"30","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
}

TEST(HostileInput, ADeepRemoteConfigurationFileIsRefusedAndTheGamePlays) {
  const auto dir = e2e::FreshDataDir("deep_remote");
  const auto answer = dir.parent_path() / "deep_remote_answer.json";
  std::ofstream(answer, std::ios::binary) << DeepAnswer();
  // A saved configuration as deep is dropped at launch too.
  std::ofstream(dir / "remote_config_active.json", std::ios::binary) << DeepAnswer();
  const auto r = e2e::RunGame(dir, "wait 1\ndump\nquit\n",
                              "--setting 'remote_config_url=" + answer.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("remote config: fetch failed (the answer is not usable JSON: nested deeper "
                       "than 64 levels)"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("remote config: the saved values are unreadable"), std::string::npos) << r.err;
  EXPECT_EQ(r.Dumps().size(), 1u);
}

}  // namespace
