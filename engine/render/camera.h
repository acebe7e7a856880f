#pragma once
#include <optional>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Renderer;
class Scene;

// An orthographic camera looking down -z at its node's world position (its rotation is not
// used). Screen points are pixels from the bottom-left, y up; their z is the distance along
// the view from the camera (world z - camera z). The first camera created in a context
// becomes its main camera when it has none.
class Camera : public Component {
  SPINSIGHT_KIND(Camera, Component)
 public:
  // Half the view height, in world units.
  float orthographicSize = 5.0f;
  Color backgroundColor{0, 0, 0, 1};

  [[nodiscard]] Vec3 ScreenToWorld(Vec3 screen) const;
  [[nodiscard]] Vec3 WorldToScreen(Vec3 world) const;
  // World (x, y) → screen pixels, as an affine (for drawing).
  [[nodiscard]] Affine WorldToScreenMatrix() const;
  // Width over height of the screen.
  [[nodiscard]] float Aspect() const;
  // The screen in pixels: the override, else the context's renderer, else 720 × 1280.
  [[nodiscard]] Vec2 ScreenSize() const;
  void SetScreenSizeOverride(std::optional<Vec2> size) noexcept { screenSizeOverride_ = size; }

  // Clears to the background and draws the scene through this camera (see drawable.h), on
  // the context's renderer (nothing without one) or on `renderer`.
  void Render();
  void Render(Renderer& renderer);

 protected:
  void Created() override;
  void OnDestroyed() override;

 private:
  std::optional<Vec2> screenSizeOverride_;
};

}  // namespace engine
