#include "engine/assets/background_jobs.h"

#include <utility>

namespace engine {

BackgroundJobs::~BackgroundJobs() {
  {
    std::lock_guard lock(mutex_);
    isStopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundJobs::Post(std::function<void()> job) {
  if (!job) return;
#ifdef __EMSCRIPTEN__
  job();
#else
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
#endif
}

void BackgroundJobs::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !isRunningJob_; });
}

void BackgroundJobs::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return isStopping_ || !queue_.empty(); });
    if (isStopping_) break;
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    isRunningJob_ = true;
    lock.unlock();
    job();
    job = nullptr;  // what it held goes here, off the lock
    lock.lock();
    isRunningJob_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  isRunningJob_ = false;
  idle_.notify_all();
}

}  // namespace engine
