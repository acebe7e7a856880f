#pragma once
#include <exception>
#include <utility>

#include "engine/core/coroutine.h"

namespace spinsight::app {

// What a command yields when it needs one frame of the game before it goes on.
struct NeedFrame {};
inline constexpr NeedFrame kFrame{};

// One automation command being carried out, as a coroutine: it suspends before each frame it
// needs (`co_yield kFrame`), and whoever runs it steps that frame and resumes it. The desktop
// does so in a loop; the browser one frame per animation frame, returning to the page between.
// It ends with `co_return true`, or false when the command failed.
class CommandRun {
 public:
  struct promise_type {
    bool isSuccess = true;
    CommandRun get_return_object() {
      return CommandRun(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(NeedFrame) noexcept { return {}; }
    void return_value(bool ok) noexcept { isSuccess = ok; }
    void unhandled_exception() { std::terminate(); }
  };

  CommandRun(CommandRun&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  CommandRun& operator=(CommandRun&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;
  ~CommandRun() {
    if (handle_) handle_.destroy();
  }

  // Carries the command on to the next frame it needs: true when it needs one, false once it
  // has ended.
  bool Resume() {
    if (handle_.done()) return false;
    handle_.resume();
    return !handle_.done();
  }
  // Once ended: whether the command was carried out.
  [[nodiscard]] bool IsSuccess() const noexcept { return handle_.promise().isSuccess; }

 private:
  explicit CommandRun(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace spinsight::app
