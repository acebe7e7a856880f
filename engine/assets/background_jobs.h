#pragma once
// Work a frame would otherwise wait for (decoding the pictures of what comes next), done on
// threads of its own between frames. Where no thread can start (the browser) a job runs as it
// is posted.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Jobs start in the order posted, on up to `threads` threads at once. Posted from one owner
// thread; a job must only touch what it holds itself (it outlives nothing: the destructor
// drops the jobs not started and waits for those running).
class BackgroundJobs {
 public:
  explicit BackgroundJobs(int threads = 1);
  BackgroundJobs(const BackgroundJobs&) = delete;
  BackgroundJobs& operator=(const BackgroundJobs&) = delete;
  ~BackgroundJobs();

#ifdef __EMSCRIPTEN__
  static constexpr bool kRunsAside = false;
#else
  // Whether jobs run beside the poster rather than as they are posted.
  static constexpr bool kRunsAside = true;
#endif

  // Threads start with the jobs, so an owner that never posts costs none.
  void Post(std::function<void()> job);
  // Returns once every job posted so far has run.
  void WaitIdle();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  std::size_t maxThreads_;
  int running_ = 0;
  int waiting_ = 0;  // threads with nothing to do
  bool isStopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace engine
