/*
 * Draws quads through SDL, whose y runs down, while callers pass y up. It keeps a stack of clips,
 * whose top ApplyClip hands to SDL, and a cache of uploaded textures keyed by serial, which Find
 * fills and refreshes as textures are drawn. EndFrame belongs after each frame's draws: it drops
 * leftover clips and advances the frame count by which idle uploads are freed.
 */
#include "engine/render/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/render/texture_impl.h"

namespace engine {

namespace {
// Uploads not drawn for this many frames are freed (the texture may be gone).
constexpr std::uint64_t kUploadIdleFrames = 300;

Uint8 ToByte(float v) {
  // Rounds to the nearest step after clamping, so 0.5 gives 127.5 and then 128, and 1.7 gives 255.
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int width, int height, Log& log)
    : renderer_(renderer), width_(width), height_(height), log_(log) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// SDL destroys a renderer's textures along with it, so the SDL renderer must outlive this object
// unless ReleaseTextures ran first. The SDL renderer itself is not destroyed here.
SdlRenderer::~SdlRenderer() { ReleaseTextures(); }

void SdlRenderer::ReleaseTextures() {
  for (auto& [serial, upload] : uploads_) SDL_DestroyTexture(upload.texture);
  // With the map empty, the next draw of a texture makes Find upload it again.
  uploads_.clear();
}

SDL_Texture* SdlRenderer::Find(const Texture& texture) {
  auto it = uploads_.find(texture.Serial());
  if (it == uploads_.end()) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       texture.Width(), texture.Height());
    if (!t) {
      log_.Error(std::string("Renderer: cannot create a texture: ") + SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(t, nullptr, texture.Pixels().data(), texture.Width() * 4);
    // Smoothness is stored as the opposite of the texture's, so the check further down sees a
    // difference and sets the scale mode of a new upload.
    it = uploads_.emplace(texture.Serial(), Upload{t, texture.Version(), 0, !texture.IsSmooth()}).first;
  }
  Upload& u = it->second;
  // Only the pixels are replaced; the SDL texture keeps the size it was created with, so the size
  // must stay the same for a given serial.
  if (u.version != texture.Version()) {
    SDL_UpdateTexture(u.texture, nullptr, texture.Pixels().data(), texture.Width() * 4);
    u.version = texture.Version();
  }
  if (u.isSmooth != texture.IsSmooth()) {
    SDL_SetTextureScaleMode(u.texture, texture.IsSmooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    u.isSmooth = texture.IsSmooth();
  }
  u.lastUsedFrame = frame_;
  return u.texture;
}

void SdlRenderer::Clear(Color color) {
  const SDL_Color c = ToSdl(color);
  // Lifts the clip so the whole screen is cleared; ApplyClip then puts the top of the stack back.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
  ApplyClip();
}

void SdlRenderer::DrawTexture(const Texture& texture, PixelRect source, const Affine& quad,
                              Color tint) {
  // Returning before Find means an invisible draw neither uploads the texture nor keeps an old
  // upload alive.
  if (tint.a <= 0.0f || quad.Determinant() == 0.0f) return;
  SDL_Texture* t = Find(texture);
  if (!t) return;
  const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
  // SDL takes texture coordinates as fractions of the texture. A source at x 16 and 32 wide in a
  // 64-wide texture runs from 0.25 to 0.75.
  const float u0 = source.x / tw, u1 = (source.x + source.width) / tw;
  const float vTop = source.y / th, vBottom = (source.y + source.height) / th;
  const SDL_Color c = ToSdl(tint);
  const float h = static_cast<float>(height_);
  auto corner = [&](float x, float y, float u, float v) {
    const Vec3 p = quad.Apply({x, y, 0});
    return SDL_Vertex{{p.x, h - p.y}, c, {u, v}};
  };
  // Image rows go down while the quad's y goes up, so the quad's bottom corners take vBottom. The
  // order runs around the quad, which lets the indices split it into two triangles along the
  // diagonal from 0 to 2.
  const SDL_Vertex vertices[4] = {corner(0, 0, u0, vBottom), corner(1, 0, u1, vBottom),
                                  corner(1, 1, u1, vTop), corner(0, 1, u0, vTop)};
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, t, vertices, 4, kIndices, 6);
}

void SdlRenderer::FillQuad(const Affine& quad, Color color) {
  if (color.a <= 0.0f || quad.Determinant() == 0.0f) return;
  const SDL_Color c = ToSdl(color);
  const float h = static_cast<float>(height_);
  auto corner = [&](float x, float y) {
    const Vec3 p = quad.Apply({x, y, 0});
    return SDL_Vertex{{p.x, h - p.y}, c, {0, 0}};
  };
  const SDL_Vertex vertices[4] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  // Geometry without a texture blends by the renderer's draw blend mode, so it is set here for
  // translucent fills.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, vertices, 4, kIndices, 6);
}

void SdlRenderer::PushClipRect(PixelRect r) {
  // Whole pixels: a pixel is inside when its centre is.
  int x0 = static_cast<int>(std::lround(r.x));
  int x1 = static_cast<int>(std::lround(r.x + r.width));
  // The rectangle's top edge becomes the first row. On a screen 1280 high, y 100 and height 50
  // give rows 1130 to 1180.
  int y0 = static_cast<int>(std::lround(static_cast<float>(height_) - (r.y + r.height)));
  int y1 = static_cast<int>(std::lround(static_cast<float>(height_) - r.y));
  if (!clips_.empty()) {
    const Clip& top = clips_.back();
    x0 = std::max(x0, top.x);
    y0 = std::max(y0, top.y);
    x1 = std::min(x1, top.x + top.w);
    y1 = std::min(y1, top.y + top.h);
  }
  // Clips that do not meet would give a negative size. Zero is pushed instead, which ApplyClip
  // turns into drawing nothing, and the entry still pairs with its pop.
  clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
  ApplyClip();
}

void SdlRenderer::PopClipRect() {
  if (clips_.empty()) {
    log_.Error("Renderer: PopClipRect without a matching push");
    return;
  }
  clips_.pop_back();
  ApplyClip();
}

void SdlRenderer::ApplyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Clip& c = clips_.back();
  if (c.w == 0 || c.h == 0) {
    // SDL treats an empty clip rectangle as "no clipping"; clip to a pixel off screen instead.
    const SDL_Rect off{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &off);
    return;
  }
  const SDL_Rect rect{c.x, c.y, c.w, c.h};
  SDL_RenderSetClipRect(renderer_, &rect);
}

std::vector<std::uint8_t> SdlRenderer::ReadPixels() {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  SDL_RenderSetClipRect(renderer_, nullptr);
  const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width_ * 4);
  // Runs before the result is checked, so the clip comes back after a failed read too.
  ApplyClip();
  if (rc != 0) {
    log_.Error(std::string("Renderer: cannot read the screen: ") + SDL_GetError());
    return {};
  }
  return pixels;
}

bool SdlRenderer::Screenshot(const std::string& path) {
  const std::vector<std::uint8_t> pixels = ReadPixels();
  // Empty pixels mean ReadPixels failed and has already logged it, so no file is written.
  return !pixels.empty() && SavePng(path, pixels, width_, height_, log_);
}

void SdlRenderer::EndFrame() {
  if (!clips_.empty()) {
    log_.Error("Renderer: a clip rectangle was pushed and not popped this frame");
    // A leftover clip would otherwise cut everything drawn in the next frame.
    clips_.clear();
    ApplyClip();
  }
  ++frame_;
  for (auto it = uploads_.begin(); it != uploads_.end();) {
    // An upload last drawn in frame 10 survives while the count is at most 310 and is freed when
    // it reaches 311.
    if (frame_ - it->second.lastUsedFrame > kUploadIdleFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = uploads_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
