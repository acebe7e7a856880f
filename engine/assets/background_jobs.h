#pragma once
// Work a frame would otherwise wait for (decoding the pictures of what comes next), done in
// order on a thread of its own between frames. Where no thread can start (the browser) a job
// runs as it is posted.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// Posted from one owner thread; a job must only touch what it holds itself (it outlives
// nothing: the destructor drops the jobs not started and waits for the one running).
class BackgroundJobs {
 public:
  BackgroundJobs() = default;
  BackgroundJobs(const BackgroundJobs&) = delete;
  BackgroundJobs& operator=(const BackgroundJobs&) = delete;
  ~BackgroundJobs();

  // The thread starts with the first job, so an owner that never posts costs none.
  void Post(std::function<void()> job);
  // Returns once every job posted so far has run.
  void WaitIdle();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  bool isRunningJob_ = false;
  bool isStopping_ = false;
  std::thread thread_;
};

}  // namespace engine
