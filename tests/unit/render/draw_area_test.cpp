// The software renderer's draw area: pixels inside come out byte for byte as a whole draw
// makes them, whatever the area cuts through, and pixels outside are left as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/pixel_box.h"
#include "engine/render/software_renderer.h"
#include "engine/render/texture.h"

namespace {

using engine::PixelBox;
using engine::SoftwareRenderer;

constexpr int kWidth = 160, kHeight = 120;

std::shared_ptr<engine::Texture> Pattern(int w, int h, bool isSmooth, bool isOpaque) {
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(w * h * 4));
  for (std::size_t i = 0; i < texels.size(); ++i)
    texels[i] = (isOpaque && i % 4 == 3) ? 255 : static_cast<std::uint8_t>(i * 37 % 251);
  auto texture = engine::Texture::FromPixels(w, h, texels);
  texture->SetSmooth(isSmooth);
  return texture;
}

struct DrawCase {
  const char* name;
  std::function<void(SoftwareRenderer&)> draw;
};

const std::vector<DrawCase>& Draws() {
  static const auto smooth = Pattern(17, 13, true, false);
  static const auto sharp = Pattern(9, 7, false, false);
  static const auto opaque = Pattern(40, 30, false, true);
  static const std::vector<DrawCase> draws{
      // Fractional steps in both directions, clamped at the source's edges.
      {"TurnedBilinear",
       [](SoftwareRenderer& r) {
         const float c = std::cos(0.3f), s = std::sin(0.3f);
         r.DrawTexture(*smooth, {150 * c, 150 * s, -170 * s, 170 * c, 60, 10, 0}, {1, 0.8f, 0.9f, 0.7f});
       }},
      {"ScaledNearest",
       [](SoftwareRenderer& r) { r.DrawTexture(*sharp, {113.3f, 0, 0, 77.7f, 20.2f, 15.9f, 0}, {1, 1, 1, 1}); }},
      // One texel a pixel: rows are copied.
      {"StraightCopy", [](SoftwareRenderer& r) { r.DrawTexture(*opaque, {40, 0, 0, 30, 50, 40, 0}, {1, 1, 1, 1}); }},
      // Smooth, but on texel centres: drawn as nearest.
      {"SmoothOnCentres",
       [](SoftwareRenderer& r) { r.DrawTexture(*smooth, {17, 0, 0, 13, 71, 52, 0}, {1, 1, 1, 0.5f}); }},
      {"Fill", [](SoftwareRenderer& r) { r.FillQuad({200, 0, 30, 90, -10, 20, 0}, {0.9f, 0.1f, 0.3f, 0.45f}); }},
      {"Clear", [](SoftwareRenderer& r) { r.Clear({0.1f, 0.7f, 0.2f, 1}); }},
      {"Clipped",
       [](SoftwareRenderer& r) {
         r.PushClipRect({35.4f, 20, 60, 70});
         const float c = std::cos(-0.5f), s = std::sin(-0.5f);
         r.DrawTexture(*smooth, {120 * c, 120 * s, -90 * s, 90 * c, 30, 60, 0}, {1, 1, 1, 1});
         r.PopClipRect();
       }},
  };
  return draws;
}

// Cuts through the middle of spans, reaches an edge, or misses everything.
const std::vector<PixelBox> kAreas{{37, 21, 93, 64}, {0, 0, 51, kHeight}, {101, 70, kWidth, kHeight}, {150, 0, 160, 5}};

// A frame: cleared, then the draw.
void Frame(SoftwareRenderer& r, const DrawCase& c) {
  r.Clear({0.2f, 0.4f, 0.6f, 1});
  c.draw(r);
}

TEST(DrawArea, InsideIsAWholeDrawsPixelsAndOutsideIsUntouched) {
  for (const DrawCase& c : Draws()) {
    SoftwareRenderer whole(kWidth, kHeight);
    Frame(whole, c);
    for (const PixelBox& area : kAreas) {
      SoftwareRenderer cut(kWidth, kHeight);
      cut.Clear({0.9f, 0.9f, 0.1f, 1});  // another frame's pixels
      const std::vector<std::uint8_t> before = cut.Pixels();
      cut.SetDrawArea(area);
      Frame(cut, c);
      cut.ClearDrawArea();
      int wrong = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          const bool isInside = x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1;
          const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
          const auto& want = isInside ? whole.Pixels() : before;
          wrong += std::equal(want.begin() + static_cast<std::ptrdiff_t>(i), want.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                              cut.Pixels().begin() + static_cast<std::ptrdiff_t>(i))
                       ? 0
                       : 1;
        }
      EXPECT_EQ(wrong, 0) << c.name << " in {" << area.x0 << ", " << area.y0 << ", " << area.x1 << ", " << area.y1 << "}";
    }
  }
}

// Drawing elsewhere on a screen whose pixels a caller keeps between frames is seen.
TEST(DrawArea, EveryCallThatMayChangePixelsIsCounted) {
  SoftwareRenderer r(kWidth, kHeight);
  std::uint64_t count = r.DrawCount();
  for (const DrawCase& c : Draws()) {
    c.draw(r);
    EXPECT_GT(r.DrawCount(), count) << c.name;
    count = r.DrawCount();
  }
  r.Resize(80, 60);
  EXPECT_GT(r.DrawCount(), count);
}

}  // namespace
