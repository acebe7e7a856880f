// Outlines split into convex pieces that Box2D accepts and that cover the outline exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/physics/polygon_pieces.h"

namespace {

using engine::Vec2;

// Takes the cross product of each pair of neighbouring edges, wrapping round at the end. The
// corner (0,0), (1,0), (1,1) gives 1 * 1 - 0 * 0 = 1, a left turn. Zero also fails, so repeated
// and collinear points are rejected. An empty list passes, which is why the test checks the size
// separately.
bool IsConvexCcw(const std::vector<Vec2>& p) {
  for (std::size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) <= 0) return false;
  }
  return true;
}

// Points run counterclockwise on the unit circle, starting at (1, 0).
std::vector<Vec2> RegularPolygon(int n) {
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / static_cast<float>(n);
    out.push_back({std::cos(t), std::sin(t)});
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<Vec2> outline;
  float area;  // 0: no piece expected
};

TEST(PolygonPieces, CoverTheOutlineWithConvexPiecesOfAtMostEightPoints) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Areas are worked out by hand: the comb is a 5 × 1 base plus three 1 × 1 teeth, 8 in all, and
  // the twenty-gon is twenty triangles of sin(2π/20) / 2 each.
  const std::vector<Case> cases = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"square clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
      {"repeated and collinear points", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
       1},
      {"twenty-gon", RegularPolygon(20), 10 * std::sin(2 * std::numbers::pi_v<float> / 20)},
      {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3},
      {"comb", {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1},
                {1, 2}, {0, 2}},
       8},
      {"two points", {{0, 0}, {1, 0}}, 0},
      {"a line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0},
      {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 0},
      {"not finite", {{0, 0}, {1, 0}, {kNaN, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pieces = engine::SplitIntoConvexPieces(c.outline, 8);
    // Outlines that enclose nothing, cross themselves or hold NaN must give no pieces at all, not
    // a partial split.
    if (c.area == 0) {
      EXPECT_TRUE(pieces.empty());
      continue;
    }
    ASSERT_FALSE(pieces.empty());
    float area = 0;
    for (const auto& piece : pieces) {
      EXPECT_GE(piece.size(), 3u);
      EXPECT_LE(piece.size(), 8u);
      EXPECT_TRUE(IsConvexCcw(piece));
      // The area is signed, so a counterclockwise piece adds to the sum. A gap makes the sum too
      // small and an overlap makes it too large.
      area += engine::TwiceSignedArea(piece) / 2;
    }
    EXPECT_NEAR(area, c.area, 1e-4);
  }
}

}  // namespace
