/*
 * Runs posted jobs on a small pool of worker threads that share one queue, with the mutex guarding
 * the queue, the counters and the stop flag. Post queues a job and may add a worker, and each
 * worker loops in Run until the destructor stops it.
 */
#include "engine/assets/background_jobs.h"

#include <algorithm>
#include <utility>

namespace engine {

BackgroundJobs::BackgroundJobs(int threads)
    : maxThreads_(static_cast<std::size_t>(std::max(1, threads))) {}

BackgroundJobs::~BackgroundJobs() {
  {
    std::lock_guard lock(mutex_);
    isStopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BackgroundJobs::Post(std::function<void()> job) {
  if (!job) return;
#ifdef __EMSCRIPTEN__
  job();
#else
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    if (waiting_ == 0 && threads_.size() < maxThreads_) threads_.emplace_back([this] { Run(); });
  }
  wake_.notify_one();
#endif
}

void BackgroundJobs::WaitIdle() {
  std::unique_lock lock(mutex_);
  // An empty queue isn't enough, since a job already taken from it may still be running.
  idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void BackgroundJobs::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++waiting_;
    wake_.wait(lock, [this] { return isStopping_ || !queue_.empty(); });
    --waiting_;
    if (isStopping_) break;
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    // Counted under the same lock as the pop, so WaitIdle can't miss a job between the two.
    ++running_;
    lock.unlock();
    job();
    job = nullptr;  // what it held goes here, off the lock
    lock.lock();
    --running_;
    if (queue_.empty() && running_ == 0) idle_.notify_all();
  }
  if (running_ == 0) idle_.notify_all();
}

}  // namespace engine
