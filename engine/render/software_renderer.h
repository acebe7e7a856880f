#pragma once
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/pixel_box.h"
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
  [[nodiscard]] std::vector<std::uint8_t> ReadPixels() override { return Screen(); }
  [[nodiscard]] bool Screenshot(const std::string& path) override;

  // The screen, RGBA rows from the top, without a copy.
  [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const { return Screen(); }
  // Makes the screen's pixels now rather than at the first draw.
  void MakeScreen() const { (void)Screen(); }
  // Between frames: an unbalanced clip stack is reported and dropped.
  void EndFrame();
  // A new screen size (the window changed shape); the pixels start cleared.
  void Resize(int width, int height);
  // Draws and clears reach only `area` (with the clip and rows) until it is set again; each
  // pixel inside comes out as it would without it, those outside are left as they were.
  void SetDrawArea(PixelBox area) noexcept;
  void ClearDrawArea() noexcept { SetDrawArea({0, 0, width_, height_}); }
  // Counts the calls that may have changed pixels, so a caller that keeps the pixels between
  // frames can tell when someone else drew.
  [[nodiscard]] std::uint64_t DrawCount() const noexcept { return draws_; }

 private:
  // For each row, span(line, firstColumn, endColumn, skipped, x, y) over the pixels whose
  // centres the quad covers inside the clip and the draw area. x, y is the centre (in screen
  // pixels, y up) of the row's first pixel inside the clip, `skipped` pixels before the first
  // one drawn: spans step from there, so the draw area changes no pixel's value.
  template <class Span>
  void Raster(const Affine& quad, Span span);
  [[nodiscard]] PixelBox CurrentClip() const noexcept;

  // A large opaque picture drawn smooth and untinted the same way draw after draw (a level's
  // background under a popup fading in): its pixels do not depend on what lies under them,
  // so they are kept on a screen of their own and copied instead of sampled again.
  struct Kept {
    std::uint64_t texture = 0, version = 0;
    PixelRect source;
    Affine quad;
    PixelBox clip;
    bool isFilled = false;
    int repeats = 0;  // draws since it was first seen, not yet kept
    std::uint64_t lastUse = 0;
    std::vector<std::uint8_t> pixels;           // screen-sized, meaningful within `spans`
    std::vector<std::pair<int, int>> spans;     // per row, the columns [first, end) drawn
  };
  // Draws from the kept pixels (keeping them first when this draw was seen last time);
  // false when the draw is not kept and must be sampled as usual.
  template <class Sample>
  bool DrawKept(const Texture& texture, PixelRect source, const Affine& quad, const Sample& sample);
  template <class Sample>
  void Fill(Kept& kept, const Sample& sample);
  void CopyKept(const Kept& kept);

  int width_, height_;
  Log* log_;
  // Cleared pixels are made on first use: a headless run that never draws never fills (and
  // faults in) megabytes of zeros.
  std::vector<std::uint8_t>& Screen() const;
  mutable std::vector<std::uint8_t> pixels_;
  std::vector<PixelBox> clips_;
  RowSpan rows_;  // the rows draws and clears reach
  PixelBox area_;
  std::uint64_t draws_ = 0;
  std::array<Kept, 3> kept_;
  std::uint64_t keptClock_ = 0;
  bool hasFilledThisFrame_ = false;
  std::vector<std::pair<int, int>>* spans_ = nullptr;  // where Raster notes its spans, if anywhere
};

}  // namespace engine
