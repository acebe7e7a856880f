#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/coroutine.h"

namespace engine {

class Component;
class Clock;
class TaskScheduler;

// What a suspended task waits for: a time and, always, at least the next frame.
struct TaskWait {
  double wakeTime = 0;
  std::uint64_t wakeFrame = 0;
};

// The return type of a timed task's coroutine:
//   Task Blink(Node* n) { co_await Seconds(0.5f); n->SetActive(false); }
// A Task does nothing until a TaskScheduler starts it.
class Task {
 public:
  struct promise_type {
    TaskScheduler* scheduler = nullptr;
    TaskWait wait;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

 private:
  friend class TaskScheduler;
  explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }
  std::coroutine_handle<promise_type> handle_{};
};

// co_await Seconds(t): wait t seconds of game time, and at least until the next frame.
struct Seconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resume on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const noexcept;
  void await_resume() const noexcept {}
};

// Refers to a started task without owning it, as TweenHandle does a tween: through a weak token
// of its scheduler and the task's id, which is never reused. It stays valid (and answers
// false) after the task has ended and after its scene has gone.
class TaskHandle {
 public:
  TaskHandle() = default;
  [[nodiscard]] bool IsRunning() const noexcept;
  void Cancel() noexcept;
  explicit operator bool() const noexcept { return IsRunning(); }

 private:
  friend class TaskScheduler;
  TaskHandle(std::weak_ptr<TaskScheduler*> scheduler, std::uint64_t id)
      : scheduler_(std::move(scheduler)), id_(id) {}
  std::weak_ptr<TaskScheduler*> scheduler_;
  std::uint64_t id_ = 0;
};

// Runs the timed tasks of one scene. A task belongs to a component: it is dropped without
// running further when the component's node is destroyed or deactivated.
class TaskScheduler {
 public:
  explicit TaskScheduler(Clock* clock);
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;
  ~TaskScheduler();

  // Runs the task at once up to its first wait, then from Run() of later frames.
  TaskHandle Start(Component* owner, Task task);
  // Resumes every task whose wait is over. Tasks started meanwhile wait for a later frame.
  void Run();
  void CancelOwner(const Component* owner) noexcept;
  void CancelAll() noexcept;
  [[nodiscard]] bool IsRunning(std::uint64_t id) const noexcept;
  void Cancel(std::uint64_t id) noexcept;
  [[nodiscard]] std::size_t Count() const noexcept;
  // The earliest game time a task waits for (a task waiting for the next frame only: 0);
  // infinity when no task is waiting. A window sleeps until then when nothing else moves.
  [[nodiscard]] double NextWakeTime() const noexcept;

  [[nodiscard]] double Now() const noexcept;
  [[nodiscard]] std::uint64_t Frame() const noexcept;

 private:
  struct Entry {
    std::uint64_t id;
    const Component* owner;
    std::coroutine_handle<Task::promise_type> handle;
    bool cancelled = false;
  };
  void Resume(Entry& entry);
  void Sweep();

  Clock* clock_;
  std::shared_ptr<TaskScheduler*> self_;  // what handles hold weakly
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  std::uint64_t runningId_ = 0;
  int running_ = 0;
};

}  // namespace engine
