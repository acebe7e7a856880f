#pragma once
#include <memory>

union SDL_Event;

namespace engine {

class Input;
class Log;

// The window's keyboard and gamepads. Gamepads come and go while the game runs: each one
// plugged in is opened, each one pulled out closed, and the buttons of all of them count.
class SdlInput {
 public:
  explicit SdlInput(Log& log);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Feeds a keyboard or gamepad event to `input` (may be null); false for any other event.
  bool Handle(const SDL_Event& event, Input* input);
  [[nodiscard]] int OpenGamepadCount() const noexcept;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
