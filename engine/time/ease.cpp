/*
 * Maps linear progress to eased progress with one closed formula per ease, after pinning both ends
 * to exact values.
 */
#include "engine/time/ease.h"

namespace engine {

namespace {
constexpr float kBackOvershoot = 1.70158f;
}

float Evaluate(Ease ease, float t) noexcept {
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InBack:
      return t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      // OutBack at t = 0.5: u = -0.5, so 0.25 * 0.35079 + 1 is about 1.088, already past the end.
      return u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f;
    }
  }
  return t;
}

}  // namespace engine
