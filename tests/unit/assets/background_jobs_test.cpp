// Background jobs run in the order posted, off the posting thread, and never outlive their
// owner: what had not started when it goes is dropped, the one running is waited for.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "engine/assets/background_jobs.h"

namespace {

TEST(BackgroundJobs, RunInTheOrderPostedOffThePostingThread) {
  engine::BackgroundJobs jobs;
  std::vector<int> order;  // touched by the jobs only until WaitIdle returns
  std::vector<std::thread::id> where;
  for (int i = 0; i < 50; ++i)
    jobs.Post([&order, &where, i] {
      order.push_back(i);
      where.push_back(std::this_thread::get_id());
    });
  jobs.WaitIdle();
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  for (const auto& id : where) EXPECT_NE(id, std::this_thread::get_id());

  jobs.Post([&order] { order.push_back(50); });  // the thread stays for later jobs
  jobs.WaitIdle();
  EXPECT_EQ(order.back(), 50);
}

TEST(BackgroundJobs, UpToTheirThreadCountRunAtOnce) {
  engine::BackgroundJobs jobs(2);
  std::promise<void> secondStarted;
  bool isFirstDone = false;
  // With one thread the first would wait for ever.
  jobs.Post([future = secondStarted.get_future().share(), &isFirstDone] {
    future.wait();
    isFirstDone = true;
  });
  jobs.Post([&secondStarted] { secondStarted.set_value(); });
  jobs.WaitIdle();
  EXPECT_TRUE(isFirstDone);
}

TEST(BackgroundJobs, GoingAwayDropsWhatHasNotStartedAndWaitsForTheJobRunning) {
  std::promise<void> started, release;
  bool isFirstDone = false, isSecondRun = false;
  std::weak_ptr<int> heldBySecond;
  {
    engine::BackgroundJobs jobs;
    jobs.Post([&started, future = release.get_future().share(), &isFirstDone] {
      started.set_value();
      future.wait();
      isFirstDone = true;
    });
    // The second job's captures are let go when it is dropped, and that lets the first go
    // on: the owner is going away by then.
    auto releaser = std::shared_ptr<int>(new int(0), [&release](int* p) {
      delete p;
      release.set_value();
    });
    heldBySecond = releaser;
    jobs.Post([releaser = std::move(releaser), &isSecondRun] { isSecondRun = true; });
    started.get_future().wait();
  }
  EXPECT_TRUE(isFirstDone);
  EXPECT_FALSE(isSecondRun);
  EXPECT_TRUE(heldBySecond.expired());
}

}  // namespace
