// Keys and gamepad buttons: seen on the frame after they came, in order, once; and their
// names as the automation driver reads them.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::Key;
using engine::KeyPress;
using engine::PadButton;

// Reduces the presses to their keys so that their order can be compared in one go; the shift flag
// is checked separately.
std::vector<Key> Keys(const Input& input) {
  std::vector<Key> keys;
  for (const KeyPress& p : input.KeyPresses()) keys.push_back(p.key);
  return keys;
}

// Feeding only queues a press. BeginFrame makes the queued presses visible in place of the
// previous frame's.
TEST(KeyFrames, PressesShowOnTheNextFrameInOrderAndOnlyThen) {
  Input input;
  input.FeedKey({Key::Tab, true});
  input.FeedKey({Key::Q, false});
  input.FeedPadButton(PadButton::A);
  EXPECT_TRUE(input.KeyPresses().empty()) << "before the frame begins";
  input.BeginFrame();
  EXPECT_EQ(Keys(input), (std::vector<Key>{Key::Tab, Key::Q}));
  EXPECT_TRUE(input.KeyPresses()[0].isShift);
  EXPECT_FALSE(input.KeyPresses()[1].isShift);
  EXPECT_EQ(input.PadPresses(), std::vector<PadButton>{PadButton::A});
  // Nothing was fed since the last frame, so this one must come up empty instead of repeating the
  // old presses.
  input.BeginFrame();
  EXPECT_TRUE(input.KeyPresses().empty());
  EXPECT_TRUE(input.PadPresses().empty());
}

// At the reset E is already visible while R and B still wait, so one call has to clear both
// stages.
TEST(KeyFrames, AResetDropsPressesSeenAndPending) {
  Input input;
  input.FeedKey({Key::E, false});
  input.BeginFrame();
  input.FeedKey({Key::R, false});
  input.FeedPadButton(PadButton::B);
  input.Reset();
  EXPECT_TRUE(input.KeyPresses().empty());
  // Had the queue survived the reset, R and B would show up here.
  input.BeginFrame();
  EXPECT_TRUE(input.KeyPresses().empty());
  EXPECT_TRUE(input.PadPresses().empty());
}

// A key without an entry of its own still counts as Key::Other, as F5 does, while a name that is
// no key gives nullopt. Letters are taken in either case, and both enter keys become Key::Return.
TEST(KeyNames, SdlKeyNamesAndGamepadButtonNames) {
  const struct {
    const char* name;
    std::optional<Key> key;
  } keys[] = {
      {"Tab", Key::Tab},       {"Q", Key::Q},           {"e", Key::E},
      {"Return", Key::Return}, {"Keypad Enter", Key::Return}, {"Space", Key::Space},
      {"Escape", Key::Escape}, {"Backspace", Key::Backspace}, {"Left", Key::Left},
      {"Down", Key::Down},     {"F5", Key::Other},      {"Nokey", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : keys) EXPECT_EQ(engine::KeyFromName(c.name), c.key) << c.name;

  // Button names must match as a whole: "shoulder" alone is refused although two valid names end
  // in it.
  const struct {
    const char* name;
    std::optional<PadButton> button;
  } pads[] = {
      {"a", PadButton::A},
      {"b", PadButton::B},
      {"leftshoulder", PadButton::LeftShoulder},
      {"rightshoulder", PadButton::RightShoulder},
      {"dpup", PadButton::DpadUp},
      {"dpright", PadButton::DpadRight},
      {"start", PadButton::Start},
      {"z", std::nullopt},
      {"shoulder", std::nullopt},
  };
  for (const auto& c : pads) EXPECT_EQ(engine::PadButtonFromName(c.name), c.button) << c.name;
}

}  // namespace
