#include "engine/render/software_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/render/texture_impl.h"

namespace engine {

namespace {

int ToByte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Straight-alpha "over"; r, g, b, a in 0..255.
inline void Blend(std::uint8_t* d, int r, int g, int b, int a) {
  if (a >= 255) {
    d[0] = static_cast<std::uint8_t>(r);
    d[1] = static_cast<std::uint8_t>(g);
    d[2] = static_cast<std::uint8_t>(b);
    d[3] = 255;
    return;
  }
  if (a <= 0) return;
  const int inv = 255 - a;
  d[0] = static_cast<std::uint8_t>((r * a + d[0] * inv + 127) / 255);
  d[1] = static_cast<std::uint8_t>((g * a + d[1] * inv + 127) / 255);
  d[2] = static_cast<std::uint8_t>((b * a + d[2] * inv + 127) / 255);
  d[3] = static_cast<std::uint8_t>(a + (d[3] * inv + 127) / 255);
}

// Narrows [lo, hi] to the x where 0 <= k x + c < 1.
inline void Narrow(float k, float c, float& lo, float& hi) {
  if (std::fabs(k) < 1e-12f) {
    if (c < 0.0f || c >= 1.0f) hi = lo - 1.0f;
    return;
  }
  float t0 = -c / k, t1 = (1.0f - c) / k;
  if (t0 > t1) std::swap(t0, t1);
  lo = std::max(lo, t0);
  hi = std::min(hi, t1);
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height, Log* log)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      log_(log),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

SoftwareRenderer::Box SoftwareRenderer::CurrentClip() const noexcept {
  return clips_.empty() ? Box{0, 0, width_, height_} : clips_.back();
}

template <class Shade>
void SoftwareRenderer::Raster(const Affine& quad, Shade&& shade) {
  if (quad.Determinant() == 0.0f) return;
  const Affine inv = quad.Inverse();
  const Box clip = CurrentClip();
  const float h = static_cast<float>(height_);
  float minY = std::numeric_limits<float>::max(), maxY = std::numeric_limits<float>::lowest();
  for (const Vec3 p : {quad.Apply({0, 0, 0}), quad.Apply({1, 0, 0}), quad.Apply({1, 1, 0}),
                       quad.Apply({0, 1, 0})}) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Rows count down from the top; the row's centre is at y = h - row - 0.5.
  const int rowStart = std::max(clip.y0, static_cast<int>(std::floor(h - maxY)) - 1);
  const int rowEnd = std::min(clip.y1, static_cast<int>(std::ceil(h - minY)) + 1);
  const float xLimit = static_cast<float>(width_) + 2.0f;
  for (int row = rowStart; row < rowEnd; ++row) {
    const float y = h - static_cast<float>(row) - 0.5f;
    const float u0 = inv.c * y + inv.tx, v0 = inv.d * y + inv.ty;
    float lo = -2.0f, hi = xLimit;
    Narrow(inv.a, u0, lo, hi);
    Narrow(inv.b, v0, lo, hi);
    if (hi < lo) continue;
    // Pixel centres x + 0.5 in [lo, hi], one pixel of slack each side, checked exactly below.
    const int colStart = std::max(clip.x0, static_cast<int>(std::floor(lo - 0.5f)));
    const int colEnd = std::min(clip.x1, static_cast<int>(std::ceil(hi - 0.5f)) + 1);
    std::uint8_t* line = pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) * 4;
    for (int col = colStart; col < colEnd; ++col) {
      const float x = static_cast<float>(col) + 0.5f;
      const float u = inv.a * x + u0, v = inv.b * x + v0;
      if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f) continue;
      shade(line + static_cast<std::size_t>(col) * 4, u, v);
    }
  }
}

void SoftwareRenderer::Clear(Color color) {
  const std::uint8_t c[4] = {static_cast<std::uint8_t>(ToByte(color.r)), static_cast<std::uint8_t>(ToByte(color.g)),
                             static_cast<std::uint8_t>(ToByte(color.b)), static_cast<std::uint8_t>(ToByte(color.a))};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(c, c + 4, pixels_.data() + i);
}

void SoftwareRenderer::FillQuad(const Affine& quad, Color color) {
  const int r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b), a = ToByte(color.a);
  if (a == 0) return;
  Raster(quad, [&](std::uint8_t* d, float, float) { Blend(d, r, g, b, a); });
}

void SoftwareRenderer::DrawTexture(const Texture& texture, PixelRect source, const Affine& quad,
                                   Color tint) {
  const int ta = ToByte(tint.a);
  if (ta == 0 || source.width == 0.0f || source.height == 0.0f) return;
  const int tw = texture.Width(), th = texture.Height();
  const std::uint8_t* texels = texture.Pixels().data();
  // Texels the source covers, for clamping (no bleeding from an atlas neighbour).
  const int sx0 = std::clamp(static_cast<int>(std::floor(std::min(source.x, source.x + source.width))), 0, tw - 1);
  const int sx1 = std::clamp(static_cast<int>(std::ceil(std::max(source.x, source.x + source.width))) - 1, sx0, tw - 1);
  const int sy0 = std::clamp(static_cast<int>(std::floor(std::min(source.y, source.y + source.height))), 0, th - 1);
  const int sy1 = std::clamp(static_cast<int>(std::ceil(std::max(source.y, source.y + source.height))) - 1, sy0, th - 1);
  // Tint in 0..256 so that white keeps texels as they are.
  const int tr = ToByte(tint.r) + (ToByte(tint.r) >> 7), tg = ToByte(tint.g) + (ToByte(tint.g) >> 7),
            tb = ToByte(tint.b) + (ToByte(tint.b) >> 7), tA = ta + (ta >> 7);
  const bool isPlain = tr == 256 && tg == 256 && tb == 256 && tA == 256;
  auto texel = [&](int x, int y) {
    return texels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(x)) * 4;
  };
  auto put = [&](std::uint8_t* d, int r, int g, int b, int a) {
    if (isPlain)
      Blend(d, r, g, b, a);
    else
      Blend(d, (r * tr) >> 8, (g * tg) >> 8, (b * tb) >> 8, (a * tA) >> 8);
  };

  if (!texture.IsSmooth()) {
    Raster(quad, [&](std::uint8_t* d, float u, float v) {
      const int x = std::clamp(static_cast<int>(source.x + u * source.width), sx0, sx1);
      const int y = std::clamp(static_cast<int>(source.y + (1.0f - v) * source.height), sy0, sy1);
      const std::uint8_t* t = texel(x, y);
      put(d, t[0], t[1], t[2], t[3]);
    });
    return;
  }
  Raster(quad, [&](std::uint8_t* d, float u, float v) {
    const float gx = source.x + u * source.width - 0.5f, gy = source.y + (1.0f - v) * source.height - 0.5f;
    const float fx = std::floor(gx), fy = std::floor(gy);
    const float wx = gx - fx, wy = gy - fy;
    const int x0 = std::clamp(static_cast<int>(fx), sx0, sx1), x1 = std::clamp(static_cast<int>(fx) + 1, sx0, sx1);
    const int y0 = std::clamp(static_cast<int>(fy), sy0, sy1), y1 = std::clamp(static_cast<int>(fy) + 1, sy0, sy1);
    const std::uint8_t* t[4] = {texel(x0, y0), texel(x1, y0), texel(x0, y1), texel(x1, y1)};
    const float w[4] = {(1 - wx) * (1 - wy), wx * (1 - wy), (1 - wx) * wy, wx * wy};
    // Weighted by alpha, so transparent texels lend no colour to the edge.
    float r = 0, g = 0, b = 0, a = 0;
    for (int i = 0; i < 4; ++i) {
      const float wa = w[i] * static_cast<float>(t[i][3]);
      r += wa * static_cast<float>(t[i][0]);
      g += wa * static_cast<float>(t[i][1]);
      b += wa * static_cast<float>(t[i][2]);
      a += wa;
    }
    if (a <= 0.0f) return;
    put(d, static_cast<int>(r / a + 0.5f), static_cast<int>(g / a + 0.5f), static_cast<int>(b / a + 0.5f),
        static_cast<int>(a + 0.5f));
  });
}

void SoftwareRenderer::PushClipRect(PixelRect r) {
  const float h = static_cast<float>(height_);
  Box box{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(h - (r.y + r.height))),
          static_cast<int>(std::lround(r.x + r.width)), static_cast<int>(std::lround(h - r.y))};
  const Box top = CurrentClip();
  box = {std::max(box.x0, top.x0), std::max(box.y0, top.y0), std::min(box.x1, top.x1), std::min(box.y1, top.y1)};
  box.x1 = std::max(box.x1, box.x0);
  box.y1 = std::max(box.y1, box.y0);
  clips_.push_back(box);
}

void SoftwareRenderer::PopClipRect() {
  if (clips_.empty()) {
    (log_ ? *log_ : FallbackLog()).Error("Renderer: PopClipRect without a matching push");
    return;
  }
  clips_.pop_back();
}

void SoftwareRenderer::EndFrame() {
  if (clips_.empty()) return;
  (log_ ? *log_ : FallbackLog()).Error("Renderer: a clip rectangle was pushed and not popped this frame");
  clips_.clear();
}

bool SoftwareRenderer::Screenshot(const std::string& path) {
  return SavePng(path, pixels_, width_, height_, log_ ? *log_ : FallbackLog());
}

}  // namespace engine
