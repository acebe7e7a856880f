// FFmpeg, libcurl and the SDL mixer are opened when first needed: a game that needs none of
// them plays the same without them, and one that asks the network or for sound gets one line
// saying it cannot and goes on.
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

TEST(MissingLibraries, AGameThatNeedsNoneOfThemPlaysTheSameWithoutThem) {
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

struct MissingCase {
  const char* name;
  const char* extra;    // what makes the game want the library
  const char* library;  // named in the one line
  const char* without;  // what the line says does not work
};

const MissingCase kMissing[] = {
    // Nothing listens there; without the library no request gets that far.
    {"Libcurl", "--setting remote_config_url=http://127.0.0.1:9/c", "libcurl.so.4", "no network"},
    {"Mixer", "--sound", "libSDL2_mixer-2.0.so.0", "no sound"},
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class MissingLibrary : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingLibrary, OneLineSaysSoAndTheGameGoesOn) {
  const MissingCase& c = GetParam();
  WithoutLibraries guard;
  const auto r = e2e::RunGame(e2e::FreshDataDir(std::string("libs_no_") + c.name), kScript,
                              std::string("--pref FirstOpenKey=0 ") + c.extra);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(CountLines(r.err, "is missing"), 1) << r.err;
  EXPECT_EQ(CountLines(r.err, std::string(c.library) + " is missing"), 1) << r.err;
  EXPECT_EQ(CountLines(r.err, c.without), 1) << r.err;
  EXPECT_EQ(r.Dumps().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Libraries, MissingLibrary, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
