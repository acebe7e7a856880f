#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class Log;

// Draws on the CPU into an RGBA buffer: exact, the same on every machine, needs no display.
// Used headless and for the window when there is no hardware renderer. A pixel is covered
// when its centre falls inside the quad; smooth textures sample bilinearly within the source
// rectangle, others take the nearest texel. Blending takes the screen's pixels as opaque
// colours, which they are once a frame starts with an opaque Clear.
class SoftwareRenderer final : public Renderer {
 public:
  SoftwareRenderer(int width, int height, Log* log = nullptr);

  [[nodiscard]] int ScreenWidth() const noexcept override { return width_; }
  [[nodiscard]] int ScreenHeight() const noexcept override { return height_; }
  void Clear(Color color) override;
  void DrawTexture(const Texture& texture, PixelRect source, const Affine& quad,
                   Color tint) override;
  using Renderer::DrawTexture;
  void FillQuad(const Affine& quad, Color color) override;
  void LimitRows(RowSpan rows) override;
  void PushClipRect(PixelRect screenRect) override;
  void PopClipRect() override;
  [[nodiscard]] std::vector<std::uint8_t> ReadPixels() override { return pixels_; }
  [[nodiscard]] bool Screenshot(const std::string& path) override;

  // The screen, RGBA rows from the top, without a copy.
  [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const noexcept { return pixels_; }
  // Between frames: an unbalanced clip stack is reported and dropped.
  void EndFrame();
  // A new screen size (the window changed shape); the pixels start cleared.
  void Resize(int width, int height);

 private:
  struct Box {
    int x0, y0, x1, y1;  // pixel rows and columns from the top-left, end exclusive
  };
  // For each row, span(line, firstColumn, endColumn, x, y) over the pixels whose centres the
  // quad covers inside the clip; x, y is the first pixel's centre in screen pixels (y up).
  template <class Span>
  void Raster(const Affine& quad, Span span);
  [[nodiscard]] Box CurrentClip() const noexcept;

  int width_, height_;
  Log* log_;
  std::vector<std::uint8_t> pixels_;
  std::vector<Box> clips_;
  RowSpan rows_;  // the rows draws and clears reach
};

}  // namespace engine
