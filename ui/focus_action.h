#pragma once
#include "engine/input/input.h"

namespace spinsight {

// What a key or gamepad button asks of the focus: move it, turn the focused spin, press the
// focused button, or one of the screen-wide shortcuts.
enum class FocusAction {
  None,
  Next,
  Previous,
  Left,
  Right,
  Up,
  Down,
  TurnCounterClockwise,
  TurnClockwise,
  Press,
  Back,
  Restart,
  Hint,
};

[[nodiscard]] FocusAction ActionOfKey(engine::KeyPress press);
[[nodiscard]] FocusAction ActionOfPad(engine::PadButton button);

}  // namespace spinsight
