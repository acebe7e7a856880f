/*
 * Queues work under a mutex and runs it in batches outside the lock, so an action may post more
 * work without deadlocking.
 */
#include "sdk/service_task.h"

namespace sdk {

void Dispatcher::Post(std::function<void()> action) {
  if (!action) return;
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(action));
}

void Dispatcher::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
  }
  for (auto& action : batch) action();
}

std::size_t Dispatcher::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace sdk
