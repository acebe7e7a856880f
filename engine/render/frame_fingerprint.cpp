#include "engine/render/frame_fingerprint.h"

#include "engine/render/texture.h"

namespace engine {

namespace {
enum class Call : std::uint8_t { Clear, Texture, Fill, Push, Pop };
}

FrameFingerprint::FrameFingerprint(const Renderer& screen) noexcept : screen_(screen) {
  Mix(screen.ScreenWidth());
  Mix(screen.ScreenHeight());
}

int FrameFingerprint::ScreenWidth() const noexcept { return screen_.ScreenWidth(); }
int FrameFingerprint::ScreenHeight() const noexcept { return screen_.ScreenHeight(); }

void FrameFingerprint::Mix(const void* bytes, std::size_t size) noexcept {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    hash_ ^= p[i];
    hash_ *= 1099511628211ull;
  }
}

void FrameFingerprint::Clear(Color color) {
  Mix(Call::Clear);
  Mix(color);
}

void FrameFingerprint::DrawTexture(const Texture& texture, PixelRect source, const Affine& quad,
                                   Color tint) {
  Mix(Call::Texture);
  Mix(&texture);
  Mix(texture.Version());
  Mix(source);
  Mix(quad);
  Mix(tint);
}

void FrameFingerprint::FillQuad(const Affine& quad, Color color) {
  Mix(Call::Fill);
  Mix(quad);
  Mix(color);
}

void FrameFingerprint::PushClipRect(PixelRect screenRect) {
  Mix(Call::Push);
  Mix(screenRect);
}

void FrameFingerprint::PopClipRect() { Mix(Call::Pop); }

}  // namespace engine
