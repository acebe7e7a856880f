/*
 * Turns rectangles and quads with y up into whole-pixel boxes with rows counted from the top, and
 * reduces a list of boxes to a few that do not overlap. QuadBox takes the corners' extent from
 * ExtentOf, drops what lies far off screen, widens the rest and cuts it to the screen.
 */
#include "engine/render/pixel_box.h"

#include <cmath>
#include <limits>

namespace engine {

PixelBox ClipBox(PixelRect r, int height) {
  // Subtracting from the height flips y, so the rectangle's top edge becomes y0. With height 100,
  // a rectangle at y 10 and 20 high keeps rows 70 to 90. The result is not cut to the screen.
  const float h = static_cast<float>(height);
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(h - (r.y + r.height))),
          static_cast<int>(std::lround(r.x + r.width)), static_cast<int>(std::lround(h - r.y))};
}

QuadExtent ExtentOf(const Affine& quad) {
  QuadExtent e{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const Vec3 p : {quad.Apply({0, 0, 0}), quad.Apply({1, 0, 0}), quad.Apply({1, 1, 0}),
                       quad.Apply({0, 1, 0})}) {
    // A NaN coordinate loses these comparisons and is skipped. If all are NaN the starting values
    // stay, and QuadBox's range test then fails.
    e.minX = std::min(e.minX, p.x);
    e.maxX = std::max(e.maxX, p.x);
    e.minY = std::min(e.minY, p.y);
    e.maxY = std::max(e.maxY, p.y);
  }
  return e;
}

PixelBox QuadBox(const Affine& quad, int width, int height) {
  const auto [minX, minY, maxX, maxY] = ExtentOf(quad);
  const PixelBox screen{0, 0, width, height};
  // Far off screen (or not a number): nothing on it.
  const float limit = 4.0f * static_cast<float>(std::max(width, height)) + 4.0f;
  if (!(maxX > -limit && minX < limit && maxY > -limit && minY < limit)) return {};
  // Bounds the values before the casts below, because converting a float outside the range of int
  // is undefined.
  auto cut = [limit](float v) { return std::clamp(v, -limit, limit); };
  const float h = static_cast<float>(height);
  const PixelBox box{static_cast<int>(std::floor(cut(minX))) - 1, static_cast<int>(std::floor(h - cut(maxY))) - 1,
                     static_cast<int>(std::ceil(cut(maxX))) + 1, static_cast<int>(std::ceil(h - cut(minY))) + 1};
  return box.Intersect(screen);
}

std::vector<PixelBox> MergeBoxes(std::vector<PixelBox> boxes, std::size_t maxBoxes) {
  std::erase_if(boxes, [](PixelBox b) { return b.IsEmpty(); });
  // Past a few dozen the pairwise search costs more than drawing their union.
  constexpr std::size_t kManyBoxes = 48;
  if (maxBoxes <= 1 || boxes.size() > kManyBoxes) {
    PixelBox all;
    for (PixelBox b : boxes) all = all.Union(b);
    return all.IsEmpty() ? std::vector<PixelBox>{} : std::vector<PixelBox>{all};
  }
  // Joins b into a and drops b; a join may overlap boxes it did not before, so start over.
  auto join = [&](std::size_t a, std::size_t b) {
    boxes[a] = boxes[a].Union(boxes[b]);
    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(b));
  };
  for (bool isJoined = true; isJoined;) {
    isJoined = false;
    for (std::size_t a = 0; a < boxes.size() && !isJoined; ++a)
      for (std::size_t b = a + 1; b < boxes.size() && !isJoined; ++b)
        if (boxes[a].Overlaps(boxes[b])) {
          join(a, b);
          isJoined = true;
        }
    // Beyond this line maxBoxes is at least 2 and more boxes than that remain, so the starting
    // pair 0 and 1 exists.
    if (isJoined || boxes.size() <= maxBoxes) continue;
    std::size_t bestA = 0, bestB = 1;
    std::int64_t bestCost = std::numeric_limits<std::int64_t>::max();
    for (std::size_t a = 0; a < boxes.size(); ++a)
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        // The boxes no longer overlap here, so the cost is the area the join adds. Two 10 × 10
        // boxes side by side with a gap of 10 join into 300 pixels, a cost of 100.
        const std::int64_t cost = boxes[a].Union(boxes[b]).Area() - boxes[a].Area() - boxes[b].Area();
        if (cost < bestCost) {
          bestCost = cost;
          bestA = a;
          bestB = b;
        }
      }
    join(bestA, bestB);
    isJoined = true;
  }
  return boxes;
}

}  // namespace engine
