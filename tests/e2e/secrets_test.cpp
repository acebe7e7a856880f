// A full run must never write the ad SDK key to standard output, standard error or the log.
#include <gtest/gtest.h>

#include "run_game.h"

namespace {

TEST(Secrets, AdKeyNeverReachesAnyLog) {
  const std::string key = "e2e-marker-key-5f0c1d2e3a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f9";
  const auto dir = e2e::FreshDataDir("secrets");
  const auto r = e2e::RunGame(dir, "wait 3\ndump\nwait 2\ndump\n",
                              "--setting QKAdSettings.sdkKey=" + key);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string log = e2e::Slurp(dir / "spinsight.log");
  EXPECT_FALSE(log.empty()) << "the run writes its log file";
  for (const std::string* text : {&r.out, &r.err, &log}) {
    EXPECT_EQ(text->find(key), std::string::npos);
    EXPECT_EQ(text->find(key.substr(0, 24)), std::string::npos) << "not even a prefix of the key";
  }
}

}  // namespace
