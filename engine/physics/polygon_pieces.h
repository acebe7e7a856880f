#pragma once
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// Splits a simple polygon outline (either winding) into convex pieces of at most
// `maxPoints` points each, counter-clockwise, together covering exactly the outline.
// Repeated and collinear points are dropped first. An outline that encloses no area, holds a
// non-finite point or crosses itself gives no piece.
[[nodiscard]] std::vector<std::vector<Vec2>> SplitIntoConvexPieces(std::span<const Vec2> outline,
                                                                   int maxPoints);

// Twice the signed area (positive when counter-clockwise).
[[nodiscard]] float TwiceSignedArea(std::span<const Vec2> outline);

}  // namespace engine
