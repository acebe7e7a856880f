// The device's mix, recorded on SDL's disk driver with the clock paced to it: loud voices that
// add up past full scale come out under it, and the recording keeps time with the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/master_limiter.h"
#include "engine/audio/mixer_backend.h"

namespace {

namespace fs = std::filesystem;
using audio_test::LoadClip;
using audio_test::ScopedEnv;

constexpr int kRate = 44100;  // the mixer's rate; the recording is 16-bit stereo at it

// Plays `voices` copies of a -6 dBFS tone at once for `seconds` of game time and returns
// the recording. With `firstLoops` the first copy loops, and so is streamed.
std::vector<std::int16_t> Record(int voices, double seconds, bool firstLoops = false) {
  const fs::path file =
      fs::path(::testing::TempDir()) /
      ("master_mix_" + std::to_string(std::hash<std::string>{}(SPINSIGHT_SOURCE_DIR) % 1000000) +
       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
  fs::remove(file);
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
    engine::Log log;
    log.SetStderr(false);
    engine::SimulatedClock clock;
    engine::AudioSystem audio(&log, &clock);
    EXPECT_EQ(audio.Open(engine::AudioMode::Paced), engine::AudioOutput::Device);
    const auto clip = LoadClip("tone_1s.ogg");
    // Decoded first, so that the voices start in the same buffer of the device, in phase.
    EXPECT_GT(engine::MixerBackend::DecodedLength(*clip), 0);
    for (int i = 0; i < voices; ++i) (void)audio.Play({clip, 1, 1, firstLoops && i == 0});
    while (clock.TimeExact() < seconds) {
      clock.Tick();
      audio.Update(clock.TimeExact());
    }
    audio.Close();
  }
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
  std::copy_n(bytes.data(), samples.size() * sizeof(std::int16_t),
              reinterpret_cast<char*>(samples.data()));
  return samples;
}

int PeakOf(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(MasterMix, VoicesThatAddUpPastFullScaleComeOutUnderTheCeiling) {
  struct Case {
    int voices;
    bool isLimited;  // the sum goes past the knee
    bool firstLoops = false;
  };
  const engine::MasterLimiter::Setup setup;
  // A streamed voice starts apart from the channels, so it is only heard alone here: at its
  // own level, the headroom taken off its volume and the limiter's makeup put back.
  for (const Case c : {Case{1, false}, Case{3, true}, Case{6, true}, Case{1, false, true}}) {
    SCOPED_TRACE(std::to_string(c.voices) + " voices" + (c.firstLoops ? ", one streamed" : ""));
    const std::vector<std::int16_t> samples = Record(c.voices, 1.5, c.firstLoops);
    ASSERT_FALSE(samples.empty());
    const int peak = PeakOf(samples);
    EXPECT_LE(peak, static_cast<int>(setup.ceiling * 32768) + 1);
    const int tone = static_cast<int>(32768 * std::pow(10.0, -5.8 / 20));  // the clip's peak
    if (c.isLimited)
      EXPECT_GT(peak, static_cast<int>(setup.knee * 32768));
    else
      EXPECT_NEAR(peak, tone, tone / 20);  // one voice passes at its own level
  }
}

TEST(MasterMix, ThePacedRecordingIsAsLongAsTheGameTime) {
  const std::vector<std::int16_t> samples = Record(1, 2.0);
  const double seconds = static_cast<double>(samples.size()) / 2 / kRate;
  // Unpaced, the loop would be over before the device had mixed a tenth of a second. The device
  // runs on the real clock and may get ahead of a game starved of CPU (a loaded machine, a
  // sanitizer build), so only a generous bound is set above.
  EXPECT_GE(seconds, 1.9);
  EXPECT_LE(seconds, 3.5);
}

}  // namespace
