#pragma once
#include <cstdint>

#include "engine/render/renderer.h"

namespace engine {

// A renderer that draws nothing and sums up every call it gets: two frames with the same
// fingerprint look the same, so the window need not draw and present the second one. Textures
// count by identity and pixel version, so new pixels (a video frame, a re-laid text) count.
class FrameFingerprint final : public Renderer {
 public:
  // The screen is `screen`'s, which drawables may lay themselves out by.
  explicit FrameFingerprint(const Renderer& screen) noexcept;

  [[nodiscard]] std::uint64_t Value() const noexcept { return hash_; }

  [[nodiscard]] int ScreenWidth() const noexcept override;
  [[nodiscard]] int ScreenHeight() const noexcept override;
  void Clear(Color color) override;
  void DrawTexture(const Texture& texture, PixelRect source, const Affine& quad, Color tint) override;
  void FillQuad(const Affine& quad, Color color) override;
  void PushClipRect(PixelRect screenRect) override;
  void PopClipRect() override;
  [[nodiscard]] std::vector<std::uint8_t> ReadPixels() override { return {}; }
  [[nodiscard]] bool Screenshot(const std::string&) override { return false; }

 private:
  void Mix(const void* bytes, std::size_t size) noexcept;
  template <class T>
  void Mix(const T& value) noexcept {
    Mix(&value, sizeof value);
  }

  const Renderer& screen_;
  std::uint64_t hash_ = 14695981039346656037ull;  // FNV-1a offset basis
};

}  // namespace engine
