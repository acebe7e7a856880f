#pragma once
// A screenshot of the game read back for pixel probes; coordinates from the top-left, as the
// automation scripts give them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace e2e_screens {

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline Rgb Hex(std::uint32_t rgb) {
  return {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
          static_cast<int>(rgb & 0xFF)};
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Every channel within `tolerance`.
inline bool Near(const Rgb& a, const Rgb& b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

class Picture {
 public:
  explicit Picture(const std::string& file) : texture_(engine::Texture::FromFile(file)) {}
  [[nodiscard]] bool IsLoaded() const { return texture_ && texture_->Width() > 0; }
  [[nodiscard]] int Width() const { return texture_->Width(); }
  [[nodiscard]] int Height() const { return texture_->Height(); }
  [[nodiscard]] Rgb At(int x, int y) const {
    const auto& p = texture_->Pixels();
    const std::size_t i = (static_cast<std::size_t>(y) * Width() + x) * 4;
    return {p[i], p[i + 1], p[i + 2]};
  }
  // How many pixels differ from `other` by more than the tolerance.
  [[nodiscard]] int CountDifferent(const Picture& other, int tolerance = 3) const {
    int n = 0;
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        if (!Near(At(x, y), other.At(x, y), tolerance)) ++n;
    return n;
  }

 private:
  std::shared_ptr<engine::Texture> texture_;
};

}  // namespace e2e_screens
