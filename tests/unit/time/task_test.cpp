// Timed tasks: waits counted in frames of the simulated clock, and their owners.
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/task.h"
#include "engine/world/world.h"
#include "unit/core/scene_fixture.h"

namespace engine {
namespace {

// Starts coroutine tasks under an owner component, steps the simulated clock frame by frame, and
// checks when a task resumes and what ends it. Waits logs the clock's frame number after each
// wait; Counter never finishes by itself, so its tick total shows how many frames it lived
// through. The fixture supplies a node with one owner on it. Destroying or deactivating the node,
// destroying the component, cancelling the handle and tearing down the world are the ways a task
// is brought to an end here.
struct Owner : Component {};

// Records the frame after each wait.
Task Waits(const Clock* clock, std::vector<float> listWait, std::vector<std::uint64_t>* out) {
  // The list is a by-value parameter because the coroutine outlives the call: a reference to the
  // caller's braced temporary would dangle once the task suspends.
  for (const float w : listWait) {
    co_await Seconds{w};
    out->push_back(clock->Frame());
  }
}

Task Counter(int* ticks) {
  for (;;) {
    co_await NextFrame();
    ++*ticks;
  }
}

class Tasks : public test::SceneFixture {
 protected:
  Node* node = Root()->CreateChild("n");
  Owner* owner = node->AddComponent<Owner>();
  std::vector<std::uint64_t> listFrame;
};

struct WaitCase {
  float seconds;
  int frames;
};

// Part frames round up: 0.02 s is 1.2 frames at 60 a second, so it takes 2. Whole counts must not
// gain a frame from float error: 0.45 s is 27 and 0.1 s is 6.
constexpr WaitCase kWaits[] = {
    {0.0f, 1}, {-1.0f, 1}, {1.0f / 60.0f, 1}, {0.02f, 2}, {0.45f, 27}, {1.0f, 60}, {0.1f, 6},
};

TEST_F(Tasks, WaitsLastWholeFramesAndAtLeastOne) {
  for (const WaitCase& c : kWaits) {
    listFrame.clear();
    const std::uint64_t start = clock.Frame();
    scene.Tasks().Start(owner, Waits(&clock, {c.seconds}, &listFrame));
    EXPECT_TRUE(listFrame.empty()) << "resumed inside Start for " << c.seconds;
    // The two spare frames let a late task still record itself, so the failure shows the wrong
    // frame and not just an empty list.
    Frames(c.frames + 2);
    ASSERT_EQ(listFrame.size(), 1u);
    EXPECT_EQ(listFrame[0] - start, static_cast<std::uint64_t>(c.frames)) << c.seconds << " s";
  }
}

TEST_F(Tasks, ConsecutiveZeroWaitsTakeAFrameEach) {
  const std::uint64_t start = clock.Frame();
  scene.Tasks().Start(owner, Waits(&clock, {0, 0, -2, 0}, &listFrame));
  Frames(6);
  EXPECT_EQ(listFrame, (std::vector<std::uint64_t>{start + 1, start + 2, start + 3, start + 4}));
}

TEST_F(Tasks, StopsWhenItsOwnersNodeIsDestroyed) {
  int ticks = 0;
  TaskHandle h = scene.Tasks().Start(owner, Counter(&ticks));
  Frames(3);
  EXPECT_EQ(ticks, 3);
  node->Destroy();
  Frames(3);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(scene.Tasks().Count(), 0u);
}

TEST_F(Tasks, StopsForGoodWhenItsOwnersNodeIsDeactivated) {
  Node* child = node->CreateChild("c");
  int ticks = 0;
  TaskHandle h = scene.Tasks().Start(child->AddComponent<Owner>(), Counter(&ticks));
  Frames(2);
  node->SetActive(false);  // an ancestor is enough
  Frames(2);
  node->SetActive(true);
  Frames(2);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(Tasks, CancelledByHandleOrDestroyedComponent) {
  int a = 0, b = 0;
  TaskHandle ha = scene.Tasks().Start(owner, Counter(&a));
  auto* other = node->AddComponent<Owner>();
  scene.Tasks().Start(other, Counter(&b));
  Frame();
  ha.Cancel();
  node->DestroyComponent(other);
  Frames(3);
  EXPECT_EQ(a, 1);
  // The frame before the removal gives b its first tick; the frame in which the removal is pending
  // may give it a second.
  EXPECT_LE(b, 2);  // removal waits for the end of the frame
  EXPECT_EQ(scene.Tasks().Count(), 0u);
}

// A local whose destructor cancels more tasks, as RAII clean-up in a task may.
struct CancelOnExit {
  std::vector<TaskHandle> listOther;
  ~CancelOnExit() {
    for (TaskHandle& h : listOther) h.Cancel();
  }
};

Task Guarded(std::vector<TaskHandle> listOther) {
  CancelOnExit guard{std::move(listOther)};
  for (;;) co_await NextFrame();
}

TEST_F(Tasks, AnEndingTaskMayCancelOthersFromItsDestructors) {
  std::vector<int> ticks(8, 0);
  std::vector<TaskHandle> listCounter;
  // The vector has its full size before any address is taken, so the int pointers held by the
  // counters stay valid.
  for (int& t : ticks) listCounter.push_back(scene.Tasks().Start(owner, Counter(&t)));
  TaskHandle guarded = scene.Tasks().Start(owner, Guarded(listCounter));
  Frame();
  // Cancelling destroys the guard inside the coroutine, which calls Cancel on eight more tasks
  // while this one is still being ended.
  guarded.Cancel();
  Frames(2);
  for (const TaskHandle& h : listCounter) EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(scene.Tasks().Count(), 0u);
  EXPECT_EQ(ticks, std::vector<int>(8, 1));
}

TEST(TaskHandleLifetime, AHandleKeptPastItsWorldAnswersFalseAndCancelsNothing) {
  TaskHandle kept;
  int ticks = 0;
  {
    World world;
    Component* owner = world.GetScene().Root()->CreateChild("n")->AddComponent<Owner>();
    kept = world.GetScene().Tasks().Start(owner, Counter(&ticks));
    world.Step();
    EXPECT_TRUE(kept.IsRunning());
  }
  EXPECT_FALSE(kept.IsRunning());
  kept.Cancel();
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace engine
