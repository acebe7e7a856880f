#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class Log;
class Texture;

// A picture to place in the world or the UI: part of a texture, its pivot and its size in world
// units. Loaded from "<name>.png" with an optional "<name>.png.json" beside it:
//   {"pivot": [x, y], "pixelsPerUnit": n, "rect": [x, y, w, h]}
// pivot in 0..1 of the rectangle from its bottom-left (default the centre); rect in texels
// from the image's top-left (default the whole image); pixelsPerUnit defaults to 100.
class Sprite {
 public:
  std::shared_ptr<Texture> texture;
  PixelRect rect;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;

  // The whole texture (or `rect` of it); null without a texture.
  [[nodiscard]] static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                                      Vec2 pivot = {0.5f, 0.5f},
                                                      float pixelsPerUnit = 100.0f);
  [[nodiscard]] static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                                      PixelRect rect, Vec2 pivot,
                                                      float pixelsPerUnit);
  // Reads the image and its sidecar ("<file>.json"); null with `error` set when either is
  // unreadable or wrong. Registered as the asset loader of Sprite (and of Texture, image only).
  [[nodiscard]] static std::shared_ptr<Sprite> Load(const std::string& pngPath, std::string& error);

  // Size in texels and in world units.
  [[nodiscard]] Vec2 PixelSize() const noexcept { return {rect.width, rect.height}; }
  [[nodiscard]] Vec2 WorldSize() const noexcept {
    return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit};
  }
  // The unit square → the sprite's rectangle in its own world units, the pivot at the origin.
  [[nodiscard]] Affine LocalQuad() const noexcept {
    const Vec2 s = WorldSize();
    return {s.x, 0, 0, s.y, -pivot.x * s.x, -pivot.y * s.y, 0};
  }
};

}  // namespace engine
