// What each key and gamepad button asks of the focus.
#include <gtest/gtest.h>

#include "ui/focus_action.h"

namespace {

using engine::Key;
using engine::PadButton;
using spinsight::FocusAction;

// Shift is varied where it could matter: Tab turns from Next to Previous with it, while Down is
// given with shift held and still has to come out as Down. Key::Other has to map to None.
TEST(FocusKeys, EachKeyItsAction) {
  const struct {
    Key key;
    bool isShift;
    FocusAction action;
  } cases[] = {
      {Key::Tab, false, FocusAction::Next},
      {Key::Tab, true, FocusAction::Previous},
      {Key::Left, false, FocusAction::Left},
      {Key::Right, false, FocusAction::Right},
      {Key::Up, false, FocusAction::Up},
      {Key::Down, true, FocusAction::Down},
      {Key::Q, false, FocusAction::TurnCounterClockwise},
      {Key::E, false, FocusAction::TurnClockwise},
      {Key::Return, false, FocusAction::Press},
      {Key::Space, false, FocusAction::Press},
      {Key::Escape, false, FocusAction::Back},
      {Key::Backspace, false, FocusAction::Back},
      {Key::R, false, FocusAction::Restart},
      {Key::H, false, FocusAction::Hint},
      {Key::Other, false, FocusAction::None},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports each wrong row; the key's number and
  // the shift state in the message tell the rows apart.
  for (const auto& c : cases)
    EXPECT_EQ(spinsight::ActionOfKey({c.key, c.isShift}), c.action)
        << "key " << static_cast<int>(c.key) << (c.isShift ? " with shift" : "");
}

// Several buttons share an action on purpose: A and Start both press, B and Back both go back.
// Guide and LeftStick are listed so that a button without an action is seen to give None.
TEST(FocusKeys, EachGamepadButtonItsAction) {
  const struct {
    PadButton button;
    FocusAction action;
  } cases[] = {
      {PadButton::DpadLeft, FocusAction::Left},
      {PadButton::DpadRight, FocusAction::Right},
      {PadButton::DpadUp, FocusAction::Up},
      {PadButton::DpadDown, FocusAction::Down},
      {PadButton::LeftShoulder, FocusAction::TurnCounterClockwise},
      {PadButton::RightShoulder, FocusAction::TurnClockwise},
      {PadButton::A, FocusAction::Press},
      {PadButton::Start, FocusAction::Press},
      {PadButton::B, FocusAction::Back},
      {PadButton::Back, FocusAction::Back},
      {PadButton::Y, FocusAction::Restart},
      {PadButton::X, FocusAction::Hint},
      {PadButton::Guide, FocusAction::None},
      {PadButton::LeftStick, FocusAction::None},
  };
  // The table is local and unnamed, so the message prints the button's number to identify the row.
  for (const auto& c : cases)
    EXPECT_EQ(spinsight::ActionOfPad(c.button), c.action) << "button " << static_cast<int>(c.button);
}

}  // namespace
