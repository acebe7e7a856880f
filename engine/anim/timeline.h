#pragma once
#include <vector>

#include "engine/core/math.h"

namespace engine {

// How a key moves on to the next one: straight, held until the next key, or eased.
enum class KeyCurve { Linear, Stepped, InQuad, OutQuad, InBack, OutBack };

template <class V>
struct TimelineKey {
  float time = 0;
  V value{};
  KeyCurve curve = KeyCurve::Linear;  // of the segment that starts at this key
};

// Keys sorted by time. Before the first key the timeline holds the first value, after the
// last the last value.
template <class V>
using Timeline = std::vector<TimelineKey<V>>;

// The value at `time`; `fallback` when the timeline has no key.
[[nodiscard]] float Sample(const Timeline<float>& timeline, float time, float fallback) noexcept;
[[nodiscard]] Vec2 Sample(const Timeline<Vec2>& timeline, float time, Vec2 fallback) noexcept;
[[nodiscard]] Color Sample(const Timeline<Color>& timeline, float time, Color fallback) noexcept;

// The eased fraction of a segment for a linear fraction t in [0, 1] (Stepped gives 0).
[[nodiscard]] float CurveFraction(KeyCurve curve, float t) noexcept;

}  // namespace engine
