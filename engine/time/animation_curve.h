#pragma once
#include <vector>

namespace engine {

// One key of an authored curve; tangents are slopes (value per unit of time).
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// An authored curve: cubic Hermite segments between keys sorted by time. Before the first
// key and after the last the curve holds the end values. Used as a tween ease, where it
// maps progress 0..1 to eased progress.
struct AnimationCurve {
  std::vector<Keyframe> listKey;

  [[nodiscard]] float Evaluate(float time) const noexcept;
  [[nodiscard]] bool IsEmpty() const noexcept { return listKey.empty(); }

  // A straight line from (t0, v0) to (t1, v1).
  [[nodiscard]] static AnimationCurve Linear(float t0, float v0, float t1, float v1);
};

}  // namespace engine
