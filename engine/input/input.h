#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class PointerPhase { Press, Move, Release };

// The keys the game reads; every other key is Other. Both Enter keys are Return.
enum class Key { Other, Tab, Left, Right, Up, Down, Return, Space, Escape, Backspace, Q, E, R, H };

// A gamepad's buttons, in the order of SDL's game controller buttons.
enum class PadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad
};

struct KeyPress {
  Key key = Key::Other;
  bool isShift = false;
};

// A key by its SDL name ("Tab", "Q", "Return", "Escape", "Left", ...); none for a name SDL
// does not know.
[[nodiscard]] std::optional<Key> KeyFromName(std::string_view name);
// A gamepad button by its SDL game controller name ("a", "b", "leftshoulder", ...).
[[nodiscard]] std::optional<PadButton> PadButtonFromName(std::string_view name);

// The primary pointer (mouse or the first finger) and the touches, as seen in the current
// frame. Events arrive at any time (from the window or injected by the automation driver) and
// take effect at the next BeginFrame(), in the order they came, so a press and a release
// between two frames make one frame that went down and went up. Positions are screen pixels,
// origin bottom-left, y up.
class Input {
 public:
  // Applies the events gathered since the previous call. Once a frame, before the game reads.
  void BeginFrame();

  // Went down this frame.
  [[nodiscard]] bool GetButtonDown() const noexcept { return isDown_; }
  // Pressed at the end of this frame, or pressed at some point of it (a tap's only frame).
  [[nodiscard]] bool GetButton() const noexcept { return isPressed_ || isDown_; }
  // Went up this frame.
  [[nodiscard]] bool GetButtonUp() const noexcept { return isUp_; }
  // The primary pointer's latest position.
  [[nodiscard]] Vec2 Position() const noexcept { return position_; }
  // How far the primary pointer moved this frame; a new touch starts from where it lands.
  [[nodiscard]] Vec2 Delta() const noexcept { return delta_; }

  // Fingers on the screen this frame, those lifted this frame included; the mouse is none.
  [[nodiscard]] int TouchCount() const noexcept { return static_cast<int>(touches_.size()); }
  // The index-th touch in the order the fingers went down; (0, 0) out of range.
  [[nodiscard]] Vec2 TouchPosition(int index) const noexcept;

  // Off: only the first finger is seen; others are ignored until they lift.
  void SetMultiTouch(bool enabled) noexcept { isMultiTouch_ = enabled; }
  [[nodiscard]] bool IsMultiTouch() const noexcept { return isMultiTouch_; }

  // Keys and gamepad buttons that went down this frame, in the order they were pressed. A
  // key held down does not repeat.
  [[nodiscard]] const std::vector<KeyPress>& KeyPresses() const noexcept { return keyPresses_; }
  [[nodiscard]] const std::vector<PadButton>& PadPresses() const noexcept { return padPresses_; }
  // From the window or the automation driver; seen at the next BeginFrame().
  void FeedKey(KeyPress press) { pendingKeys_.push_back(press); }
  void FeedPadButton(PadButton button) { pendingPad_.push_back(button); }

  // Automation: a finger (or, with SetInjectedAsTouch(false), the mouse) at screen pixels.
  void InjectPress(float x, float y) { Inject(PointerPhase::Press, {x, y}); }
  void InjectMove(float x, float y) { Inject(PointerPhase::Move, {x, y}); }
  void InjectRelease(float x, float y) { Inject(PointerPhase::Release, {x, y}); }
  void SetInjectedAsTouch(bool asTouch) noexcept { isInjectedTouch_ = asTouch; }

  // Window events, already in screen pixels.
  void FeedMouse(PointerPhase phase, Vec2 screen);
  void FeedTouch(PointerPhase phase, std::int64_t finger, Vec2 screen);
  // Forgets every press, touch and key (e.g. the window lost focus); pending events are dropped.
  void Reset();

 private:
  static constexpr std::int64_t kMouse = INT64_MIN;
  static constexpr std::int64_t kInjectedFinger = -7;
  struct Event {
    PointerPhase phase;
    std::int64_t source;  // kMouse or a finger id
    Vec2 position;
  };
  struct Touch {
    std::int64_t finger;
    Vec2 position;
    bool isEnded;
  };
  void Inject(PointerPhase phase, Vec2 screen);
  void Apply(const Event& event);
  void MovePrimary(Vec2 to);

  std::vector<Event> pending_;
  std::vector<KeyPress> pendingKeys_;
  std::vector<KeyPress> keyPresses_;
  std::vector<PadButton> pendingPad_;
  std::vector<PadButton> padPresses_;
  std::vector<Touch> touches_;
  std::vector<std::int64_t> ignoredFingers_;
  std::int64_t primary_ = 0;  // source holding the primary button, when pressed
  bool isPressed_ = false;
  bool isDown_ = false;
  bool isUp_ = false;
  bool isMultiTouch_ = true;
  bool isInjectedTouch_ = true;
  Vec2 position_{};
  Vec2 delta_{};
};

}  // namespace engine
