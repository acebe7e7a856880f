#pragma once
#include "engine/assets/handler_list.h"
#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace spinsight {

// Press feedback for a button: a quick grow-and-back (0.05 s each way) with the button
// sound, and the button's own handlers only once the animation has ended. Presses during
// the animation are dropped, so the handlers run at most once per animation.
class BaseButton : public engine::Component {
  SPINSIGHT_KIND(BaseButton, engine::Component)
 public:
  static constexpr float kHalfPressTime = 0.05f;

  engine::HandlerList completedAnimCallback;
  // Size at the peak of the press, in percent of the node's scale.
  float percentScale = 110;
  bool isAnimRun = false;
  bool isSound = true;

  // Bound to the button's press.
  void ButtonClick();
};

}  // namespace spinsight
