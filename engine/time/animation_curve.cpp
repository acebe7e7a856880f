/*
 * Evaluates authored curves as cubic Hermite segments, holding the end values outside the keys,
 * and builds straight lines in the same form.
 */
#include "engine/time/animation_curve.h"

#include <algorithm>

namespace engine {

float AnimationCurve::Evaluate(float time) const noexcept {
  if (listKey.empty()) return 0.0f;
  // With both ends answered here, the search below finds a key that has another before it.
  if (time <= listKey.front().time) return listKey.front().value;
  if (time >= listKey.back().time) return listKey.back().value;
  // First key strictly after `time`; keys are few, and sorted by the author.
  const auto next = std::upper_bound(listKey.begin(), listKey.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are scaled by dt because s runs 0 to 1. Linear(0, 0, 1, 1) at 0.5 gives 0.125 + 0.5 -
  // 0.125 = 0.5.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return {{{t0, v0, slope, slope}, {t1, v1, slope, slope}}};
}

}  // namespace engine
