// The master limiter: what passes untouched, that nothing reaches full scale, and that the
// gain comes back smoothly after a peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/master_limiter.h"

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

engine::MasterLimiter::Setup MixSetup(float makeup = 2.0f) {
  engine::MasterLimiter::Setup s;
  s.sampleRate = kRate;
  s.channels = 2;
  s.makeup = makeup;
  return s;
}

// Interleaved stereo: a 440 Hz sine of `amplitude` on both channels.
std::vector<float> Sine(float amplitude, float seconds) {
  std::vector<float> out;
  const int frames = static_cast<int>(seconds * kRate);
  for (int i = 0; i < frames; ++i) {
    const float v = amplitude * std::sin(2 * kPi * 440.0f * static_cast<float>(i) / kRate);
    out.push_back(v);
    out.push_back(v);
  }
  return out;
}

float PeakOf(const std::vector<float>& samples, std::size_t from = 0) {
  float peak = 0;
  for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

TEST(MasterLimiter, QuietPassesWithTheMakeupGainAndLoudStaysUnderTheCeiling) {
  struct Case {
    float amplitude;  // before the makeup gain of 2
    float expected;   // peak out; 0 for "bent under the ceiling"
  };
  const Case cases[] = {{0.1f, 0.2f}, {0.3f, 0.6f}, {0.4f, 0}, {0.5f, 0}, {1.0f, 0}, {4.0f, 0}};
  const engine::MasterLimiter::Setup setup = MixSetup();
  for (const Case& c : cases) {
    SCOPED_TRACE("amplitude " + std::to_string(c.amplitude));
    engine::MasterLimiter limiter(setup);
    std::vector<float> samples = Sine(c.amplitude, 0.5f);
    limiter.Process(samples.data(), samples.size());
    const float peak = PeakOf(samples);
    EXPECT_LE(peak, setup.ceiling + 1e-6f);  // float rounding of gain times sample
    if (c.expected > 0) {
      EXPECT_NEAR(peak, c.expected, 1e-3f);
    } else {
      EXPECT_GT(peak, setup.knee);  // limited, not squashed
      EXPECT_LE(peak, limiter.CurveOf(c.amplitude * setup.makeup) + 1e-4f);
    }
  }
}

TEST(MasterLimiter, TheCurveRisesSmoothlyFromTheKneeAndNeverPassesTheCeiling) {
  const engine::MasterLimiter limiter(MixSetup());
  const engine::MasterLimiter::Setup setup = MixSetup();
  float last = 0;
  for (float in = 0.0f; in < 20.0f; in += 0.01f) {
    const float out = limiter.CurveOf(in);
    EXPECT_GE(out, last);
    EXPECT_LE(out, setup.ceiling);
    last = out;
  }
  // No corner at the knee: the slope is 1 on both sides.
  const float d = 1e-3f;
  EXPECT_NEAR((limiter.CurveOf(setup.knee + d) - limiter.CurveOf(setup.knee)) / d, 1.0f, 0.01f);
}

TEST(MasterLimiter, ClippedSixteenBitInputComesOutUnderFullScale) {
  engine::MasterLimiter limiter(MixSetup());
  std::vector<std::int16_t> samples;
  for (int i = 0; i < kRate / 10; ++i) {
    const std::int16_t v = (i / 50) % 2 ? INT16_MAX : INT16_MIN;
    samples.push_back(v);
    samples.push_back(static_cast<std::int16_t>(-v / 2));
  }
  limiter.Process(samples.data(), samples.size());
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  const int ceiling = static_cast<int>(MixSetup().ceiling * 32768.0f) + 1;
  EXPECT_LE(*high, ceiling);
  EXPECT_GE(*low, -ceiling);
}

TEST(MasterLimiter, OneGainForBothChannels) {
  engine::MasterLimiter limiter(MixSetup());
  std::vector<float> samples;
  for (int i = 0; i < 1000; ++i) {
    samples.push_back(0.9f);   // loud left
    samples.push_back(0.1f);   // quiet right
  }
  limiter.Process(samples.data(), samples.size());
  for (std::size_t i = 0; i < samples.size(); i += 2)
    EXPECT_NEAR(samples[i + 1] / samples[i], 0.1f / 0.9f, 1e-5f);
}

TEST(MasterLimiter, AfterAPeakTheGainComesBackSmoothlyOverTheRelease) {
  const engine::MasterLimiter::Setup setup = MixSetup();
  engine::MasterLimiter limiter(setup);
  std::vector<float> burst = Sine(1.0f, 0.05f);
  limiter.Process(burst.data(), burst.size());
  const float held = limiter.Gain();
  EXPECT_LT(held, 0.5f * setup.makeup);

  // Quiet music after the burst: the gain climbs back without jumps.
  float last = held;
  float biggestStep = 0;
  for (int block = 0; block < 100; ++block) {
    std::vector<float> quiet = Sine(0.1f, 0.01f);
    limiter.Process(quiet.data(), quiet.size());
    EXPECT_GE(limiter.Gain(), last - 1e-6f);
    biggestStep = std::max(biggestStep, limiter.Gain() - last);
    last = limiter.Gain();
  }
  // Ten milliseconds move the gain by no more than a tenth of the way back.
  EXPECT_LT(biggestStep, 0.1f * (setup.makeup - held));
  // A second of quiet, well past the release, and nothing is held back any more.
  EXPECT_NEAR(limiter.Gain(), setup.makeup, 0.01f);
}

}  // namespace
