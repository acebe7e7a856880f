/*
 * Two lookups translate a key press or a gamepad button into the same set of actions, so the code
 * that applies them need not know the device. Anything without a binding becomes None.
 */
#include "ui/focus_action.h"

namespace spinsight {

FocusAction ActionOfKey(engine::KeyPress press) {
  using engine::Key;
  switch (press.key) {
    // Shift is looked at for Tab alone; with the other keys it changes nothing.
    case Key::Tab: return press.isShift ? FocusAction::Previous : FocusAction::Next;
    case Key::Left: return FocusAction::Left;
    case Key::Right: return FocusAction::Right;
    case Key::Up: return FocusAction::Up;
    case Key::Down: return FocusAction::Down;
    case Key::Q: return FocusAction::TurnCounterClockwise;
    case Key::E: return FocusAction::TurnClockwise;
    case Key::Return:
    case Key::Space: return FocusAction::Press;
    case Key::Escape:
    case Key::Backspace: return FocusAction::Back;
    case Key::R: return FocusAction::Restart;
    case Key::H: return FocusAction::Hint;
    // With no default label here, a compiler that checks enum switches can point out a Key added
    // later without a case.
    case Key::Other: break;
  }
  return FocusAction::None;
}

FocusAction ActionOfPad(engine::PadButton button) {
  using engine::PadButton;
  switch (button) {
    case PadButton::DpadLeft: return FocusAction::Left;
    case PadButton::DpadRight: return FocusAction::Right;
    case PadButton::DpadUp: return FocusAction::Up;
    case PadButton::DpadDown: return FocusAction::Down;
    case PadButton::LeftShoulder: return FocusAction::TurnCounterClockwise;
    case PadButton::RightShoulder: return FocusAction::TurnClockwise;
    case PadButton::A:
    case PadButton::Start: return FocusAction::Press;
    case PadButton::B:
    case PadButton::Back: return FocusAction::Back;
    case PadButton::Y: return FocusAction::Restart;
    case PadButton::X: return FocusAction::Hint;
    // Pad buttons without a binding fall through to None.
    default: break;
  }
  return FocusAction::None;
}

}  // namespace spinsight
