#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

// Screen rows [first, end), counted from the top as ReadPixels gives them.
struct RowSpan {
  int first = 0, end = 0;
  [[nodiscard]] constexpr bool IsEmpty() const { return end <= first; }
  constexpr bool operator==(const RowSpan&) const = default;
};

// A rectangle in pixels. Texel rectangles count from the image's top-left corner (rows go
// down, as image files store them); screen rectangles from the screen's bottom-left (y up).
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const PixelRect&) const = default;
  [[nodiscard]] constexpr bool Contains(float px, float py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// The drawing surface of one frame: the logical screen (720 × 1280 unless made otherwise),
// in pixels with the origin at the bottom-left and y up. Draws blend with straight alpha in
// call order. Implemented over SDL (display.h); tests may record calls with their own.
class Renderer {
 public:
  virtual ~Renderer() = default;

  [[nodiscard]] virtual int ScreenWidth() const noexcept = 0;
  [[nodiscard]] virtual int ScreenHeight() const noexcept = 0;

  // Fills the whole screen, ignoring clipping.
  virtual void Clear(Color color) = 0;
  // Draws the `source` texels of `texture` on the quad that `quad` makes of the unit square
  // [0,1]²: quad (0,0) shows the source's bottom-left corner, (1,1) its top-right. Any affine
  // works (rotation, shear, mirroring). Texels are multiplied by `tint` (alpha included).
  virtual void DrawTexture(const Texture& texture, PixelRect source, const Affine& quad,
                           Color tint) = 0;
  // The whole texture.
  void DrawTexture(const Texture& texture, const Affine& quad, Color tint);
  virtual void FillQuad(const Affine& quad, Color color) = 0;

  // Rows outside `rows` will be painted over opaquely later this frame, so draws and clears
  // may leave them out until the next call; rows inside come out as they would without it.
  virtual void LimitRows(RowSpan rows) { (void)rows; }

  // Clipping nests: each push intersects with the current clip; pop restores the previous.
  virtual void PushClipRect(PixelRect screenRect) = 0;
  virtual void PopClipRect() = 0;

  // The screen as drawn so far this frame, RGBA rows from the top; empty on failure.
  [[nodiscard]] virtual std::vector<std::uint8_t> ReadPixels() = 0;
  // Writes what ReadPixels returns as a PNG; false (and logged) on failure.
  [[nodiscard]] virtual bool Screenshot(const std::string& path) = 0;
};

// The rows of a width × height screen whose every pixel centre `quad` covers whatever the
// rounding (it is axis-aligned and reaches both side edges); empty when there are none.
[[nodiscard]] RowSpan RowsCrossedBy(const Affine& quad, int width, int height);
// Whether `quad` covers every pixel centre of the screen.
[[nodiscard]] bool QuadCoversScreen(const Affine& quad, int width, int height);
// The rows of a height-row screen from the first to the last one no span of `covered` holds;
// empty when they hold them all.
[[nodiscard]] RowSpan UncoveredRows(std::vector<RowSpan> covered, int height);

// The quad covering an axis-aligned screen rectangle.
[[nodiscard]] inline Affine QuadFromRect(PixelRect rect) {
  return {rect.width, 0, 0, rect.height, rect.x, rect.y, 0};
}

}  // namespace engine
