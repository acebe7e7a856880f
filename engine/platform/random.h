#pragma once
#include <algorithm>
#include <cstdint>
#include <random>

namespace engine {

// The one generator behind every random draw of the game, so that a seed replays a run.
// The draws are computed here rather than by the standard distributions, whose results
// differ between standard libraries.
class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : engine_(seed) {}

  void Seed(std::uint32_t seed) { engine_.seed(seed); }

  // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(
        static_cast<std::int64_t>(maxExclusive) - static_cast<std::int64_t>(minInclusive));
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    do {
      draw = engine_();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(draw % span));
  }

  // A float between the two bounds, both included.
  float Range(float minInclusive, float maxInclusive) {
    const float v = minInclusive + (maxInclusive - minInclusive) * Value01();
    // Rounding must not step past a bound.
    return minInclusive <= maxInclusive ? std::clamp(v, minInclusive, maxInclusive)
                                        : std::clamp(v, maxInclusive, minInclusive);
  }

  // A float in [0, 1], both ends included.
  float Value01() {
    return static_cast<float>(engine_() >> 8) / 16777215.0f;
  }

  [[nodiscard]] std::mt19937& Engine() noexcept { return engine_; }

 private:
  std::mt19937 engine_;
};

}  // namespace engine
