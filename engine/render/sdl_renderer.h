#pragma once
// Private to engine/render: the Renderer over an SDL renderer. SDL types stay opaque here.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Log;

class SdlRenderer final : public Renderer {
 public:
  // Does not own `renderer`; draws to whatever target it has, as a width × height screen.
  SdlRenderer(SDL_Renderer* renderer, int width, int height, Log& log);
  ~SdlRenderer() override;

  [[nodiscard]] int ScreenWidth() const noexcept override { return width_; }
  [[nodiscard]] int ScreenHeight() const noexcept override { return height_; }
  void Clear(Color color) override;
  void DrawTexture(const Texture& texture, PixelRect source, const Affine& quad,
                   Color tint) override;
  using Renderer::DrawTexture;
  void FillQuad(const Affine& quad, Color color) override;
  void PushClipRect(PixelRect screenRect) override;
  void PopClipRect() override;
  [[nodiscard]] std::vector<std::uint8_t> ReadPixels() override;
  [[nodiscard]] bool Screenshot(const std::string& path) override;

  // Between frames: drops the clip stack and uploads not drawn for a while.
  void EndFrame();
  // A new screen size; the caller has made a render target of that size.
  void Resize(int width, int height) noexcept { width_ = width; height_ = height; }
  // Frees every upload (before the SDL renderer goes away).
  void ReleaseTextures();

 private:
  struct Upload {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    std::uint64_t lastUsedFrame = 0;
    bool isSmooth = true;
  };
  SDL_Texture* Find(const Texture& texture);
  void ApplyClip();

  SDL_Renderer* renderer_;
  int width_, height_;
  Log& log_;
  std::unordered_map<std::uint64_t, Upload> uploads_;
  std::uint64_t frame_ = 0;
  struct Clip {
    int x, y, w, h;  // SDL rectangle, top-left origin
  };
  std::vector<Clip> clips_;
};

}  // namespace engine
