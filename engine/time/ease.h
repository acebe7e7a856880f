#pragma once

namespace engine {

// Progress curves of a tween. Every ease maps 0 to 0 and 1 to exactly 1; the back eases
// overshoot in between.
enum class Ease { Linear, InQuad, OutQuad, InBack, OutBack };

// The eased progress for a linear progress t in [0, 1]; t outside is clamped.
[[nodiscard]] float Evaluate(Ease ease, float t) noexcept;

}  // namespace engine
