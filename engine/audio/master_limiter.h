#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// The last stage of the mix: a peak limiter without look-ahead. Every frame's loudest channel
// sets one gain for all channels (so the stereo image holds). Below the knee the gain is the
// makeup gain alone; above it the level bends smoothly towards the ceiling and never goes
// past it. A peak pulls the gain down at once; it comes back over the release, slowly enough
// not to pump.
class MasterLimiter {
 public:
  struct Setup {
    int sampleRate = 44100;
    int channels = 2;
    // Applied before limiting: the mixer sums the voices this much lower, so that their sum
    // does not clip before it gets here.
    float makeup = 1;
    float knee = 0.708f;     // -3 dBFS: where limiting starts
    float ceiling = 0.891f;  // -1 dBFS: what the output never goes past
    float releaseSeconds = 0.15f;
  };

  explicit MasterLimiter(const Setup& setup);

  // Limits interleaved frames in place.
  void Process(std::int16_t* samples, std::size_t sampleCount);
  void Process(float* samples, std::size_t sampleCount);

  // What the static curve gives for an input peak (after the makeup gain), 0 to 1 scale.
  [[nodiscard]] float CurveOf(float peak) const;
  // The gain being applied now (makeup included).
  [[nodiscard]] float Gain() const noexcept { return envelope_ * setup_.makeup; }

 private:
  // The gain for one frame whose loudest sample, after the makeup gain, is `peak`.
  float NextGain(float peak);

  Setup setup_;
  float release_ = 0;   // per-frame pull of the envelope towards the curve's gain
  float envelope_ = 1;  // the gain below the makeup, 0 to 1
};

}  // namespace engine
