// FFmpeg and libcurl are opened when first needed: a game that needs neither plays the same
// without them, and one that asks the network gets one line saying it cannot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run_game.h"

namespace {

// The game started from here looks for the libraries in a folder that does not exist.
class WithoutLibraries {
 public:
  WithoutLibraries() {
    setenv("SPINSIGHT_LIBRARY_DIR", (std::filesystem::path(::testing::TempDir()) / "none").c_str(), 1);
  }
  WithoutLibraries(const WithoutLibraries&) = delete;
  WithoutLibraries& operator=(const WithoutLibraries&) = delete;
  ~WithoutLibraries() { unsetenv("SPINSIGHT_LIBRARY_DIR"); }
};

int CountLines(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

const std::string kScript = "wait 1\ndump\nclick MainMenu/PlayButton\nwait 2\ndump\nquit\n";

TEST(MissingLibraries, AGameThatNeedsNeitherPlaysTheSameWithoutThem) {
  const auto with = e2e::RunGame(e2e::FreshDataDir("libs_present"), kScript, "--pref FirstOpenKey=0");
  ASSERT_EQ(with.exitCode, 0) << with.err;
  e2e::RunResult without;
  {
    WithoutLibraries guard;
    without = e2e::RunGame(e2e::FreshDataDir("libs_absent"), kScript, "--pref FirstOpenKey=0");
  }
  ASSERT_EQ(without.exitCode, 0) << without.err;
  EXPECT_EQ(CountLines(without.err, "is missing"), 0) << without.err;
  ASSERT_EQ(with.Dumps().size(), 2u);
  EXPECT_EQ(without.Dumps(), with.Dumps());
}

TEST(MissingLibraries, WithoutLibcurlOneLineSaysSoAndTheGameGoesOn) {
  WithoutLibraries guard;
  // Nothing listens there; without the library no request gets that far.
  const auto r = e2e::RunGame(e2e::FreshDataDir("libs_no_curl"), kScript,
                              "--pref FirstOpenKey=0 --setting remote_config_url=http://127.0.0.1:9/c");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(CountLines(r.err, "is missing"), 1) << r.err;
  EXPECT_EQ(CountLines(r.err, "libcurl.so.4 is missing"), 1) << r.err;
  EXPECT_EQ(CountLines(r.err, "no network"), 1) << r.err;
  EXPECT_EQ(r.Dumps().size(), 2u);
}

}  // namespace
