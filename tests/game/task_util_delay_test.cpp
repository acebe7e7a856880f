/*
 * Checks that TaskUtil::Delay runs an action once, on a later frame, and that the delay ends with
 * its owner. The fixture attaches a component to a scene node and counts runs while the tests step
 * a simulated clock, so times turn into exact frame counts. A delay is dropped for good when the
 * owner's node is destroyed or deactivated. Without an owner in a scene it never starts.
 */
#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"
#include "game/game_kinds.h"
#include "game/task_util.h"

namespace {

using spinsight::TaskUtil;

class TaskUtilDelay : public ::testing::Test {
 protected:
  TaskUtilDelay() {
    node = scene->Root()->CreateChild("Owner");
    owner = node->AddComponent<engine::Component>();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Step();
  }
  engine::TaskHandle DelayCounting(float seconds) {
    // The action captures the fixture, so the count is shared by all delays a test starts this
    // way.
    return TaskUtil::Delay(owner, [this] { ++runs; }, seconds);
  }

  engine::World world{nullptr, spinsight::GameKinds()};  // the simulated clock: 1/60 s a frame
  // Members are initialized in the order of declaration: world must stay above scene, and both are
  // ready when the constructor body creates the owner.
  engine::Scene* scene = &world.GetScene();
  engine::Node* node = nullptr;
  engine::Component* owner = nullptr;
  int runs = 0;
};

TEST_F(TaskUtilDelay, RunsOnceWhenTheTimeIsUp) {
  const auto handle = DelayCounting(1.0f);
  EXPECT_TRUE(handle.IsRunning());
  // 59 frames are about 0.983 s, just short of the delay; the 60th completes the second.
  Frames(59);
  EXPECT_EQ(runs, 0);
  Frames(1);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(handle.IsRunning());
  Frames(120);
  EXPECT_EQ(runs, 1);
}

TEST_F(TaskUtilDelay, AZeroOrNegativeDelayRunsOnTheNextFrameNotInTheCall) {
  for (float seconds : {0.0f, -1.0f}) {
    runs = 0;
    DelayCounting(seconds);
    // Even with no time to wait, the action must not run inside the Delay call itself.
    EXPECT_EQ(runs, 0) << seconds;
    Frames(1);
    EXPECT_EQ(runs, 1) << seconds;
  }
}

TEST_F(TaskUtilDelay, ADestroyedOwnerNeverRunsTheAction) {
  DelayCounting(0.5f);
  Frames(10);
  node->Destroy();
  Frames(60);
  EXPECT_EQ(runs, 0);
}

TEST_F(TaskUtilDelay, ADeactivatedOwnerNeverRunsTheAction) {
  DelayCounting(0.5f);
  Frames(10);
  node->SetActive(false);
  Frames(60);
  node->SetActive(true);  // coming back does not revive the delay
  Frames(60);
  EXPECT_EQ(runs, 0);
  // A delay started after reactivation runs as usual.
  DelayCounting(0.1f);
  // 0.1 s is six frames of 1/60 s.
  Frames(6);
  EXPECT_EQ(runs, 1);
}

TEST_F(TaskUtilDelay, DelaysOfSeveralOwnersAreIndependent) {
  auto* other = scene->Root()->CreateChild("Other")->AddComponent<engine::Component>();
  int otherRuns = 0;
  TaskUtil::Delay(other, [&] { ++otherRuns; }, 0.25f);
  DelayCounting(0.25f);
  node->Destroy();
  // 0.25 s is 15 frames, so the other owner's action is due on the last of them.
  Frames(15);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(otherRuns, 1);
}

TEST_F(TaskUtilDelay, NoActionOrNoSceneIsHarmless) {
  // An empty action still yields a delay that ends normally: ten frames are well past its 0.1 s.
  const auto handle = TaskUtil::Delay(owner, {}, 0.1f);
  Frames(10);
  EXPECT_FALSE(handle.IsRunning());

  // This node is never attached to a scene, so nothing could run the delay; the handle comes back
  // not running, as it does for a null owner.
  engine::Node loose("Loose");
  auto* outside = loose.AddComponent<engine::Component>();
  EXPECT_FALSE(TaskUtil::Delay(outside, [this] { ++runs; }, 0.0f).IsRunning());
  EXPECT_FALSE(TaskUtil::Delay(nullptr, [this] { ++runs; }, 0.0f).IsRunning());
  Frames(2);
  EXPECT_EQ(runs, 0);
}

}  // namespace
