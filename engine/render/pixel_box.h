#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

// Whole pixels [x0, x1) × [y0, y1), rows counted from the top as ReadPixels gives them.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  [[nodiscard]] constexpr bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
  [[nodiscard]] constexpr std::int64_t Area() const {
    return IsEmpty() ? 0 : static_cast<std::int64_t>(x1 - x0) * (y1 - y0);
  }
  [[nodiscard]] constexpr PixelBox Intersect(PixelBox o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  // The smallest box holding both; an empty box adds nothing.
  [[nodiscard]] constexpr PixelBox Union(PixelBox o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  [[nodiscard]] constexpr bool Overlaps(PixelBox o) const { return !Intersect(o).IsEmpty(); }
  constexpr bool operator==(const PixelBox&) const = default;
};

// The smallest upright rectangle holding a quad's corners, in screen pixels (y up).
struct QuadExtent {
  float minX, minY, maxX, maxY;
};
[[nodiscard]] QuadExtent ExtentOf(const Affine& quad);
// The pixels a clip rectangle (screen pixels, y up) keeps on a screen `height` rows high.
[[nodiscard]] PixelBox ClipBox(PixelRect rect, int height);
// The pixels whose centres `quad` may cover on a width × height screen, with a pixel to spare
// for rounding.
[[nodiscard]] PixelBox QuadBox(const Affine& quad, int width, int height);
// Non-empty boxes made into at most `maxBoxes` that do not overlap and hold every pixel of
// them: overlapping ones are joined, then the pair whose join adds the least area, until few
// enough are left.
[[nodiscard]] std::vector<PixelBox> MergeBoxes(std::vector<PixelBox> boxes, std::size_t maxBoxes);

}  // namespace engine
