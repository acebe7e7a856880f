#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class CanvasScaler;
}  // namespace engine

namespace spinsight {

// On the game camera's node: when created, fits the orthographic size to the screen's shape
// so that the camera shows at least the authored height, and on screens narrower than the
// UI's design aspect enough more height that the authored width stays in view. When the
// screen changes shape (a resized window) it fits again from the authored size.
class ScaleScreen : public engine::Component {
  SPINSIGHT_KIND(ScaleScreen, engine::Component)
 public:
  engine::CanvasScaler* UICanvas = nullptr;
  engine::Camera* c = nullptr;

  // The size for an authored size and the two aspects (width / height).
  [[nodiscard]] static float FittedSize(float authoredSize, float designAspect,
                                        float screenAspect) noexcept;

 protected:
  void Created() override;
  void Update() override;

 private:
  void Fit();

  float authoredSize_ = 0;
  engine::Vec2 fittedScreen_{};
};

}  // namespace spinsight
