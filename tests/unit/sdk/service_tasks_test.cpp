/*
 * Pins down how service tasks deliver their results, then relies on it for the dependency check,
 * the social sdk and the services of a scene. Continuations are queued on a dispatcher and run
 * when it is told to work, either directly or through a frame. Several tests therefore look twice:
 * before that step, when nothing may have run, and after it.
 */
#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/world/world.h"
#include "sdk/service_task.h"
#include "sdk/social/social.h"
#include "sdk/social/test_social.h"
#include "sdk_test_support.h"

namespace {

TEST(ServiceTasks, ContinuationsRunFromTheDispatcherNeverInline) {
  auto dispatcher = std::make_shared<sdk::Dispatcher>();
  auto task = sdk::ServiceTask<int>::Start(dispatcher);
  std::vector<std::string> seen;
  // This continuation is added before the task ends and the other one after. Both have to wait for
  // the dispatcher, and they run in the order they were added.
  task.ContinueWith([&](const sdk::ServiceTask<int>& t) { seen.push_back("first " + std::to_string(t.Result())); });
  task.SetResult(7);
  task.SetFaulted({{"late", "", false}});  // a task ends once
  EXPECT_TRUE(seen.empty());
  task.ContinueWithOnMainThread([&](const sdk::ServiceTask<int>&) { seen.push_back("second"); });
  EXPECT_TRUE(seen.empty());
  dispatcher->RunPending();
  EXPECT_EQ(seen, (std::vector<std::string>{"first 7", "second"}));
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_TRUE(task.Errors().empty());
}

TEST(ServiceTasks, WorkPostedWhileRunningWaitsForTheNextRound) {
  sdk::Dispatcher dispatcher;
  int runs = 0;
  // The inner post arrives while a round is running. If it ran in the same round, work that keeps
  // posting itself would hold up the frame for good.
  dispatcher.Post([&] {
    ++runs;
    dispatcher.Post([&] { ++runs; });
  });
  dispatcher.RunPending();
  EXPECT_EQ(runs, 1);
  dispatcher.RunPending();
  EXPECT_EQ(runs, 2);
}

TEST(ServiceTasks, ContinuationsOfAGoneServiceAreDropped) {
  auto dispatcher = std::make_shared<sdk::Dispatcher>();
  auto task = sdk::ServiceTask<>::Start(dispatcher);
  bool isRun = false;
  task.ContinueWith([&](const sdk::ServiceTask<>&) { isRun = true; });
  // The dispatcher is let go while the task lives on. Canceling still changes the task's state,
  // but the continuation is dropped instead of being run inline.
  dispatcher.reset();
  task.SetCanceled();
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_FALSE(isRun);
}

class DependencyAndSocial : public StandaloneServices {};

TEST_F(DependencyAndSocial, TheDependencyStatusComesFromTheSettings) {
  struct Case {
    const char* setting;
    sdk::DependencyStatus status;
  };
  const Case cases[] = {{nullptr, sdk::DependencyStatus::Available},
                        {"UnavailableMissing", sdk::DependencyStatus::UnavailableMissing},
                        {"nonsense", sdk::DependencyStatus::UnavailableOther}};
  for (const auto& c : cases) {
    // The null row leaves the setting untouched and has to stay first, since the value set by a
    // later row remains.
    if (c.setting) settings.Set("services.dependency_status", c.setting);
    std::optional<sdk::DependencyStatus> got;
    // The task is a temporary that is gone after this statement; its continuation still has to
    // arrive with the next frame.
    Get().Dependencies().CheckAndFixDependenciesAsync().ContinueWith(
        [&](const sdk::ServiceTask<sdk::DependencyStatus>& t) { got = t.Result(); });
    EXPECT_FALSE(got.has_value());
    Frame();
    EXPECT_EQ(got, c.status);
  }
  EXPECT_EQ(sdk::DependencyStatusName(sdk::DependencyStatus::UnavailableMissing), "UnavailableMissing");
}

TEST_F(DependencyAndSocial, TheLaunchReportNeedsAnInitialisedSocialSdk) {
  auto& social = Get().GetSocial();
  // A call before Init is neither counted nor made up for later: the second call brings the count
  // to 1, not 2.
  social.ActivateApp();
  EXPECT_EQ(social.LaunchReportCount(), 0);
  int initialised = 0;
  std::vector<bool> hidden;
  social.Init([&] { ++initialised; }, [&](bool isHidden) { hidden.push_back(isHidden); });
  EXPECT_FALSE(social.IsInitialized());
  Frame();
  EXPECT_TRUE(social.IsInitialized());
  EXPECT_EQ(initialised, 1);
  social.ActivateApp();
  EXPECT_EQ(social.LaunchReportCount(), 1);
  // The hide callback runs inside this call, with no frame needed.
  static_cast<sdk::TestSocial&>(social).SetGameHidden(true);
  EXPECT_EQ(hidden, std::vector<bool>{true});
}

TEST_F(DependencyAndSocial, ASettingStartsTheSocialSdkInitialised) {
  // Set before the first Get, which builds the services. The report then counts without Init and
  // without a frame.
  settings.Set("social.initialized_at_start", "true");
  Get().GetSocial().ActivateApp();
  EXPECT_EQ(Get().GetSocial().LaunchReportCount(), 1);
}

class ServicesOfAScene : public SdkTest {
 protected:
  engine::Scene& scene = world.GetScene();
};

TEST_F(ServicesOfAScene, OneSetPerSceneRunByItsFrames) {
  // Find only looks and returns null until Of has created the set.
  EXPECT_EQ(sdk::Services::Find(scene), nullptr);
  auto& services = sdk::Services::Of(scene);
  EXPECT_EQ(sdk::Services::Find(scene), &services);
  EXPECT_NE(scene.Find("SdkServices"), nullptr);

  bool isContinued = false;
  services.Dependencies().CheckAndFixDependenciesAsync().ContinueWith(
      [&](const auto&) { isContinued = true; });
  // Nothing here updates the services directly; the scene's own update has to reach them and run
  // the continuation.
  clock.Tick();
  scene.Update();
  EXPECT_TRUE(isContinued);

  engine::World otherWorld;
  EXPECT_NE(&sdk::Services::Of(otherWorld.GetScene()), &services);
}

}  // namespace
