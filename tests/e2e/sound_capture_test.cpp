// The sound of a real play, recorded: levels 1 to 3 won from a first launch by the level
// checker's winning lines, headless with the sound on SDL's disk driver. Music, turns,
// collects and wins add up in the mix; the master limiter keeps every sample off full scale.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "run_game.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;  // the mixer's own rate: the capture is 16-bit stereo at it

std::string Solution(int level, const fs::path& scratch) {
  const fs::path out = scratch / ("solution_" + std::to_string(level) + ".txt");
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") +
                          SPINSIGHT_LEVELS_BINARY + "' --solution " + std::to_string(level) +
                          " > '" + out.string() + "'";
  return std::system(cmd.c_str()) == 0 ? e2e::Slurp(out) : std::string();
}

TEST(SoundCapture, LevelsOneToThreeNeverReachFullScale) {
  const fs::path data = e2e::FreshDataDir("sound_capture");
  const fs::path scratch = data.parent_path();
  std::ostringstream script;
  script << "wait 2\n";
  for (int level = 1; level <= 3; ++level) {
    const std::string line = Solution(level, scratch);
    ASSERT_FALSE(line.empty()) << "no winning line for level " << level;
    // The win popup's jingle plays over the level's own win sound.
    script << line << "wait 4.5\ndump\n";
    if (level < 3) script << "click WinPopup/NextButton\nwait 2\n";
  }
  script << "quit\n";

  const fs::path capture = scratch / "sound_capture.raw";
  fs::remove(capture);
  const fs::path scriptFile = scratch / "sound_capture.script";
  std::ofstream(scriptFile) << script.str();
  const fs::path outFile = scratch / "sound_capture.out";
  // One millisecond between buffers: the device runs many times faster than real time and
  // the game keeps to it.
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=1 "
                          "SDL_DISKAUDIOFILE='" + capture.string() + "' '" + SPINSIGHT_BINARY +
                          "' --headless --sound --seed 7 --data-dir '" + data.string() +
                          "' --script '" + scriptFile.string() + "' > '" + outFile.string() +
                          "' 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << e2e::Slurp(outFile);

  e2e::RunResult run;
  run.out = e2e::Slurp(outFile);
  const auto dumps = run.Dumps();
  ASSERT_EQ(dumps.size(), 3u) << run.out;
  for (const auto& d : dumps) EXPECT_TRUE(d.value("won", false)) << d.dump();

  const std::string bytes = e2e::Slurp(capture);
  std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
  // The whole play was mixed: at least its game time of sound.
  const double seconds = static_cast<double>(samples.size()) / 2 / kRate;
  EXPECT_GT(seconds, dumps.back().value("time", 0.0)) << "captured " << seconds << " s";

  int atFullScale = 0;
  int peak = 0;
  for (const std::int16_t s : samples) {
    const int level = std::abs(static_cast<int>(s));
    peak = std::max(peak, level);
    if (level >= INT16_MAX) ++atFullScale;
  }
  EXPECT_EQ(atFullScale, 0);
  // Not silence: the effects come through at their level (above -9 dBFS).
  EXPECT_GT(peak, static_cast<int>(32768 * std::pow(10.0, -9.0 / 20)));
}

}  // namespace
