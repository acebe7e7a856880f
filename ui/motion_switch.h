#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/kind.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace spinsight {

// The reduced-motion switch of the main menu's settings group: a press turns reduced motion on
// or off (stored), and the icon shows full motion or its slashed form.
class MotionSwitch : public engine::Component {
  SPINSIGHT_KIND(MotionSwitch, engine::Component)
 public:
  engine::Image* icon = nullptr;
  std::shared_ptr<engine::Sprite> motionSprite;
  std::shared_ptr<engine::Sprite> reducedSprite;

  void OnClick();
  void UpdateIcon();

 protected:
  void Start() override;
};

}  // namespace spinsight
