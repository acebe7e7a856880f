#pragma once
#include "engine/render/renderer.h"

namespace engine {

// Draws nothing on a screen of the default size: the renderer of a world without a display.
class NullRenderer : public Renderer {
 public:
  explicit NullRenderer(int width = 720, int height = 1280) : width_(width), height_(height) {}
  [[nodiscard]] int ScreenWidth() const noexcept override { return width_; }
  [[nodiscard]] int ScreenHeight() const noexcept override { return height_; }
  void Clear(Color) override {}
  void DrawTexture(const Texture&, PixelRect, const Affine&, Color) override {}
  void FillQuad(const Affine&, Color) override {}
  void PushClipRect(PixelRect) override {}
  void PopClipRect() override {}
  [[nodiscard]] std::vector<std::uint8_t> ReadPixels() override { return {}; }
  [[nodiscard]] bool Screenshot(const std::string&) override { return false; }

 private:
  int width_;
  int height_;
};

}  // namespace engine
