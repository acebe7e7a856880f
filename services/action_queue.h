#pragma once
#include <deque>
#include <functional>
#include <utility>

namespace spinsight {

// A first-in first-out queue of parameterless actions, drained by its owner on every frame.
// No lock: everything that fills it runs on the main thread.
class ActionQueue {
 public:
  using Action = std::function<void()>;

  void Enqueue(Action action) {
    if (action) listAction_.push_back(std::move(action));
  }
  // Runs actions until the queue is empty; work an action queues runs in the same drain.
  void Drain() {
    while (!listAction_.empty()) {
      Action action = std::move(listAction_.front());
      listAction_.pop_front();
      action();
    }
  }
  [[nodiscard]] std::size_t Count() const noexcept { return listAction_.size(); }
  [[nodiscard]] bool IsEmpty() const noexcept { return listAction_.empty(); }

 private:
  std::deque<Action> listAction_;
};

}  // namespace spinsight
