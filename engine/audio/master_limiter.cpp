/*
 * Scales interleaved audio in place, one frame at a time, so that peaks bend towards a ceiling.
 * Both Process overloads find a frame's loudest sample, pass it with the makeup applied to
 * NextGain, and multiply the whole frame by the result. The envelope carries over between calls,
 * so a stream can be fed in successive buffers.
 */
#include "engine/audio/master_limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

MasterLimiter::MasterLimiter(const Setup& setup) : setup_(setup) {
  setup_.channels = std::max(1, setup_.channels);
  setup_.ceiling = std::clamp(setup_.ceiling, 0.01f, 1.0f);
  // Kept below the ceiling so that the room CurveOf divides by is above zero.
  setup_.knee = std::clamp(setup_.knee, 0.0f, setup_.ceiling * 0.999f);
  const double frames =
      std::max(1.0, static_cast<double>(setup_.releaseSeconds) * std::max(1, setup_.sampleRate));
  // After this many frames about 37% of the gap remains; 0.15 seconds at 44100 Hz is 6615 frames.
  release_ = static_cast<float>(1.0 - std::exp(-1.0 / frames));
}

float MasterLimiter::CurveOf(float peak) const {
  if (peak <= setup_.knee) return peak;
  // Above the knee the level approaches the ceiling exponentially, with the slope of 1 at
  // the knee, so the bend itself has no corner to hear.
  const float room = setup_.ceiling - setup_.knee;
  // With the default knee and ceiling, a peak of 1.0 comes out at about 0.854.
  return setup_.knee + room * (1.0f - std::exp(-(peak - setup_.knee) / room));
}

float MasterLimiter::NextGain(float peak) {
  // The knee test also keeps a silent frame from dividing by zero.
  const float wanted = peak > setup_.knee ? CurveOf(peak) / peak : 1.0f;
  if (wanted < envelope_)
    envelope_ = wanted;
  else
    envelope_ += (wanted - envelope_) * release_;
  return envelope_ * setup_.makeup;
}

void MasterLimiter::Process(float* samples, std::size_t sampleCount) {
  const auto channels = static_cast<std::size_t>(setup_.channels);
  // The count is in samples, not frames; an incomplete last frame is left as it is.
  for (std::size_t at = 0; at + channels <= sampleCount; at += channels) {
    float peak = 0;
    for (std::size_t c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(samples[at + c]));
    const float gain = NextGain(peak * setup_.makeup);
    for (std::size_t c = 0; c < channels; ++c) samples[at + c] *= gain;
  }
}

void MasterLimiter::Process(std::int16_t* samples, std::size_t sampleCount) {
  constexpr float kScale = 32768.0f;
  const auto channels = static_cast<std::size_t>(setup_.channels);
  for (std::size_t at = 0; at + channels <= sampleCount; at += channels) {
    float peak = 0;
    for (std::size_t c = 0; c < channels; ++c)
      peak = std::max(peak, std::fabs(static_cast<float>(samples[at + c]) / kScale));
    const float gain = NextGain(peak * setup_.makeup);
    for (std::size_t c = 0; c < channels; ++c)
      samples[at + c] = static_cast<std::int16_t>(std::lround(samples[at + c] * gain));
  }
}

}  // namespace engine
