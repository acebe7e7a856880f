// Deferred destruction: what goes, and when.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/time/clock.h"
#include "engine/time/task.h"
#include "engine/time/tween.h"
#include "engine/world/world.h"
#include "unit/core/journal.h"
#include "unit/core/scene_fixture.h"

namespace engine {
namespace {

using test::Journal;
using test::Recorder;

// Checks that destroying a node or component only marks it, and that the end of the frame removes
// it with its subtree, tasks and tweens. Recorder components write their hooks into a journal,
// which the tests clear after setup and then compare whole, so a missing, extra or misplaced hook
// shows. The endless task here counts frames, to show that it stops with its owner. The last test
// covers the other way out, where the whole World is torn down.
Task Tick(int* ticks) {
  for (;;) {
    co_await NextFrame();
    ++*ticks;
  }
}

class Destruction : public test::JournalHolder, public test::SceneFixture {
 protected:
  Recorder* Add(Node* n, const char* label) { return n->AddComponent<Recorder>(label, &journal); }
};

TEST_F(Destruction, HappensAtTheEndOfTheFrameAndTakesTheSubtree) {
  Node* level = Root()->CreateChild("level");
  Node* spin = level->CreateChild("spin");
  Node* item = spin->CreateChild("item");
  Add(level, "level");
  Add(item, "item");
  Root()->CreateChild("keep");
  Frame();
  journal.clear();

  level->Destroy();
  EXPECT_TRUE(item->IsDestroyPending());
  EXPECT_EQ(scene.Find("level/spin/item"), item);  // still there during the frame
  // Update and EndFrame are called apart to split the frame: doomed components still get their
  // update, and the destroyed hooks wait for EndFrame, parent before child.
  scene.Update();
  EXPECT_EQ(journal, (Journal{"level update", "item update"}));
  journal.clear();
  scene.EndFrame();
  EXPECT_EQ(journal, (Journal{"level destroyed", "item destroyed"}));
  EXPECT_EQ(scene.Find("level"), nullptr);
  EXPECT_EQ(Root()->ChildCount(), 1u);
  EXPECT_EQ(scene.LiveComponentCount(), 0u);
}

TEST_F(Destruction, TakesTheTasksAndTweensOfTheSubtree) {
  Node* level = Root()->CreateChild("level");
  Node* item = level->CreateChild("item");
  Recorder* owner = Add(item, "item");
  int ticks = 0;
  scene.Tasks().Start(owner, Tick(&ticks));
  int completions = 0;
  scene.Tweens().Move(item, {5, 5, 0}, 1.0f).OnComplete([&] { ++completions; });
  scene.Tweens().Timer(1.0f).SetOwner(owner).OnComplete([&] { ++completions; });
  Node* other = Root()->CreateChild("other");
  scene.Tweens().Move(other, {1, 0, 0}, 1.0f);
  Frames(2);

  level->Destroy();
  Frame();
  EXPECT_EQ(scene.Tasks().Count(), 0u);
  EXPECT_EQ(scene.Tweens().Count(), 1u);  // other's
  // 70 frames at 60 a second outlast the 1 s tweens, so a survivor would have completed by now.
  // That other reaches its target shows the tweens were really run.
  Frames(70);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(other->Position(), (Vec3{1, 0, 0}));
}

TEST_F(Destruction, DestroyedHooksMayDestroyAndAddMore) {
  Node* a = Root()->CreateChild("a");
  Node* b = Root()->CreateChild("b");
  Recorder* ra = Add(a, "a");
  Add(b, "b");
  ra->onDestroyed = [&] {
    // This request is made while EndFrame is already destroying a, and b must still go in that
    // same call, after everything on a.
    b->Destroy();
    // A component added to the dying node goes with it.
    a->AddComponent<Recorder>("late", &journal);
  };
  journal.clear();
  a->Destroy();
  scene.EndFrame();
  EXPECT_EQ(journal, (Journal{"a destroyed", "late created", "late destroyed", "b destroyed"}));
  EXPECT_EQ(Root()->ChildCount(), 0u);
}

TEST_F(Destruction, ComponentsCanGoAloneAndTheRootStays) {
  Node* n = Root()->CreateChild("n");
  Recorder* a = Add(n, "a");
  Add(n, "b");
  journal.clear();
  n->DestroyComponent(a);
  // A repeated request must not bring a second destroyed hook; the journal below holds just one.
  n->DestroyComponent(a);
  EXPECT_EQ(n->Components().size(), 2u);
  Frame();
  EXPECT_EQ(journal, (Journal{"a start", "b start", "a update", "b update", "a destroyed"}));
  EXPECT_EQ(n->Components().size(), 1u);
  // Destroying the root has no effect, so n is still found a frame later.
  Root()->Destroy();
  Frame();
  EXPECT_EQ(scene.Find("n"), n);
}

TEST_F(Destruction, DestroyingTwiceOrAChildOfADyingNodeIsHarmless) {
  Node* a = Root()->CreateChild("a");
  Node* child = a->CreateChild("child");
  Add(child, "child");
  journal.clear();
  child->Destroy();
  // The child is now doomed twice, by itself and through its parent, yet its hook must run once.
  a->Destroy();
  a->Destroy();
  Frame();
  EXPECT_EQ(journal, (Journal{"child start", "child update", "child destroyed"}));
  EXPECT_EQ(Root()->ChildCount(), 0u);
}

TEST(SceneTeardown, HooksThatAddComponentsAreTornDownToo) {
  // Declared outside the block because the hooks write to it while the World is being destroyed at
  // the block's end.
  Journal journal;
  {
    World world;
    Scene& scene = world.GetScene();
    Node* n = scene.Root()->CreateChild("n");
    auto* first = n->AddComponent<Recorder>("first", &journal);
    first->onDestroyed = [&journal, n] {
      // Enough to make the node's component list grow while teardown walks it.
      for (int i = 0; i < 16; ++i) n->AddComponent<Recorder>("late", &journal);
    };
  }
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "late created"), 16);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "late destroyed"), 16);
}

}  // namespace
}  // namespace engine
