#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

// Runs posted work later from the frame loop, never inside the call that posts it.
class Dispatcher {
 public:
  void Post(std::function<void()> action);
  // Runs what was posted before this call; work posted meanwhile waits for the next call.
  void RunPending();
  [[nodiscard]] std::size_t PendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

enum class TaskStatus { Running, Completed, Faulted, Canceled };

// One error inside a faulted task. Errors of the services themselves carry the name of their
// error code; any other error has only its message.
struct TaskError {
  std::string message;
  std::string errorCode;
  bool isServiceError = false;
};

// The outcome of an asynchronous service call. Copies share one state. Continuations run from
// the frame loop (the service's dispatcher) after the task ends, never inside the call that
// ends it or attaches them; they are dropped when the service is gone.
template <class T = void>
class ServiceTask {
 public:
  using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
  using Continuation = std::function<void(const ServiceTask&)>;

  // An empty task: it never ends and drops its continuations.
  ServiceTask() = default;
  // A running task whose continuations go through `dispatcher`.
  [[nodiscard]] static ServiceTask Start(std::weak_ptr<Dispatcher> dispatcher) {
    ServiceTask task;
    task.state_ = std::make_shared<State>();
    task.state_->dispatcher = std::move(dispatcher);
    return task;
  }

  [[nodiscard]] bool IsValid() const noexcept { return state_ != nullptr; }
  [[nodiscard]] TaskStatus Status() const noexcept {
    return state_ ? state_->status : TaskStatus::Running;
  }
  // Ended in any way.
  [[nodiscard]] bool IsCompleted() const noexcept { return Status() != TaskStatus::Running; }
  [[nodiscard]] bool IsCompletedSuccessfully() const noexcept {
    return Status() == TaskStatus::Completed;
  }
  [[nodiscard]] bool IsFaulted() const noexcept { return Status() == TaskStatus::Faulted; }
  [[nodiscard]] bool IsCanceled() const noexcept { return Status() == TaskStatus::Canceled; }
  // The errors of a faulted task, nested ones already flattened into one list.
  [[nodiscard]] const std::vector<TaskError>& Errors() const noexcept {
    static const std::vector<TaskError> none;
    return state_ ? state_->errors : none;
  }
  // The value of a completed task; a default value otherwise.
  [[nodiscard]] const Stored& Result() const noexcept {
    static const Stored none{};
    return state_ && state_->result ? *state_->result : none;
  }

  // Wherever the task library runs it; in this build that is the frame loop as well.
  void ContinueWith(Continuation continuation) const { Attach(std::move(continuation)); }
  void ContinueWithOnMainThread(Continuation continuation) const {
    Attach(std::move(continuation));
  }

  // --- for the services that own the task; a task ends once, later calls do nothing.
  void SetResult(Stored value = {}) const {
    if (!Begin()) return;
    state_->result = std::move(value);
    Finish(TaskStatus::Completed);
  }
  void SetFaulted(std::vector<TaskError> errors) const {
    if (!Begin()) return;
    state_->errors = std::move(errors);
    Finish(TaskStatus::Faulted);
  }
  void SetCanceled() const {
    if (!Begin()) return;
    Finish(TaskStatus::Canceled);
  }

 private:
  struct State {
    TaskStatus status = TaskStatus::Running;
    std::optional<Stored> result;
    std::vector<TaskError> errors;
    std::vector<Continuation> listContinuations;
    std::weak_ptr<Dispatcher> dispatcher;
  };

  [[nodiscard]] bool Begin() const noexcept {
    return state_ && state_->status == TaskStatus::Running;
  }
  void Finish(TaskStatus status) const {
    state_->status = status;
    auto continuations = std::move(state_->listContinuations);
    state_->listContinuations.clear();
    for (auto& c : continuations) Post(std::move(c));
  }
  void Attach(Continuation continuation) const {
    if (!state_ || !continuation) return;
    if (state_->status == TaskStatus::Running)
      state_->listContinuations.push_back(std::move(continuation));
    else
      Post(std::move(continuation));
  }
  void Post(Continuation continuation) const {
    if (auto dispatcher = state_->dispatcher.lock())
      dispatcher->Post([task = *this, c = std::move(continuation)] { c(task); });
  }

  std::shared_ptr<State> state_;
};

}  // namespace sdk
