// Killing tweens, and tweens ending with what they belong to.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/tween.h"
#include "unit/core/scene_fixture.h"
#include "unit/time/fade_probe.h"

namespace engine {
namespace {

using test::FadeProbe;

// Ends tweens early by reference, handle, target or tag, or by destroying what they belong to, and
// then reads the driven value and two counters. Counted hooks those counters to a tween's
// handlers, so a test can tell a silent kill, which leaves the value where it was, from a
// completing one, which jumps to the end value and runs the completion handler. Tests go on
// running frames after a kill to show that nothing more happens.
class TweenKill : public test::SceneFixture {
 protected:
  Node* node = Root()->CreateChild("n");
  int updates = 0;
  int completes = 0;
  // Returns the same tween, so it can wrap a finished chain of settings. The handlers capture the
  // fixture, whose counters they raise.
  Tween& Counted(Tween& t) {
    return t.OnUpdate([this] { ++updates; }).OnComplete([this] { ++completes; });
  }
};

TEST_F(TweenKill, WithoutCompletingRunsNothingAndKeepsTheValue) {
  Tween& t = Counted(scene.Tweens().Move(node, {10, 0, 0}, 1.0f).SetEase(Ease::Linear));
  // 30 of the 60 frames in one second: a linear move from 0 to 10 is at x = 5, where the kill must
  // leave it.
  Frames(30);
  const int updatesBefore = updates;
  t.Kill(false);
  EXPECT_FALSE(t.IsActive());
  Frames(40);
  EXPECT_NEAR(node->Position().x, 5.0f, 1e-4);
  EXPECT_EQ(updates, updatesBefore);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenKill, CompletingJumpsToTheEndAndCompletesOnce) {
  Tween& t = Counted(scene.Tweens().Move(node, {10, 0, 0}, 1.0f));
  Frames(3);
  t.Kill(true);
  EXPECT_EQ(node->Position(), (Vec3{10, 0, 0}));
  EXPECT_EQ(completes, 1);
  // A tween that has already completed ignores another completing kill, so the counter stays at 1.
  t.Kill(true);
  Frames(80);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenKill, CompletingDuringTheDelayStillReachesTheEnd) {
  node->SetLocalScale({0, 0, 0});
  Counted(scene.Tweens().Scale(node, {1, 1, 1}, 0.25f).SetDelay(0.5f));
  // No frame has run, so the tween is still in its delay. Completing must set the end scale all
  // the same, not leave the node at zero.
  EXPECT_EQ(scene.Tweens().KillTarget(node, true), 1);
  EXPECT_EQ(node->LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenKill, ByTargetCountsOnlyThatTarget) {
  Node* other = Root()->CreateChild("other");
  auto* image = node->AddComponent<FadeProbe>();
  scene.Tweens().Move(node, {1, 0, 0}, 1.0f);
  scene.Tweens().Scale(node, {2, 2, 2}, 1.0f);
  scene.Tweens().Timer(1.0f).SetTarget(node);
  scene.Tweens().Fade(image, 0.0f, 1.0f);
  scene.Tweens().Move(other, {1, 0, 0}, 1.0f);
  // Move, Scale and the timer given this target make 3. The fade's target is the component, so it
  // is not counted although that component sits on the same node.
  EXPECT_EQ(scene.Tweens().KillTarget(node), 3);
  EXPECT_EQ(scene.Tweens().KillTarget(node), 0);
  EXPECT_EQ(scene.Tweens().KillTarget(image, true), 1);
  EXPECT_EQ(image->alpha, 0.0f);
  // What is left is the move of the other node.
  EXPECT_EQ(scene.Tweens().Count(), 1u);
}

TEST_F(TweenKill, ByTagWithAndWithoutCompleting) {
  Counted(scene.Tweens().Timer(1.0f).SetTag("In"));
  Counted(scene.Tweens().Timer(1.0f).SetTag("In"));
  Counted(scene.Tweens().Timer(1.0f).SetTag("Out"));
  EXPECT_EQ(scene.Tweens().KillTag("In", true), 2);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(scene.Tweens().KillTag("Out", false), 1);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(scene.Tweens().Count(), 0u);
}

TEST_F(TweenKill, CompletionHandlersMayKillAndStartOthers) {
  // Declared before the first timer because that timer's handler captures it by reference; it is
  // filled in below, before the kill runs the handler.
  TweenHandle second;
  scene.Tweens().Timer(1.0f).SetTag("t").OnComplete([&] {
    second.Kill(false);
    scene.Tweens().Timer(1.0f).SetTag("t");
  });
  second = scene.Tweens().Timer(1.0f).SetTag("t").OnComplete([&] { ++completes; }).Handle();
  // The first one's handler kills the second, which is then neither completed nor counted;
  // the tween it starts is not part of this kill.
  EXPECT_EQ(scene.Tweens().KillTag("t", true), 1);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(scene.Tweens().Count(), 1u);
}

TEST_F(TweenKill, KillingItselfFromItsUpdateHandlerStopsBeforeCompleting) {
  Tween* self = nullptr;
  // A zero-length timer updates and completes in the same frame, so a kill from the update handler
  // has to be noticed between those two steps.
  Tween& t = scene.Tweens().Timer(0.0f).OnComplete([&] { ++completes; });
  self = &t;
  t.OnUpdate([&] { self->Kill(false); });
  Frames(2);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenKill, TweensDieWithTheirNodeAtTheEndOfTheFrame) {
  Node* child = node->CreateChild("child");
  auto* image = child->AddComponent<FadeProbe>();
  Counted(scene.Tweens().Move(child, {10, 0, 0}, 1.0f).SetEase(Ease::Linear));
  Counted(scene.Tweens().Fade(image, 0.0f, 1.0f));
  Frames(3);
  node->Destroy();
  EXPECT_EQ(scene.Tweens().Count(), 2u);  // still there until the frame ends
  Frame();
  EXPECT_EQ(scene.Tweens().Count(), 0u);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenKill, TweensDieWithTheirOwnerComponent) {
  auto* owner = node->AddComponent<FadeProbe>();
  Counted(scene.Tweens().Timer(1.0f).SetOwner(owner));
  // The timer drives nothing on this component; SetOwner alone ties their lifetimes together.
  node->DestroyComponent(owner);
  Frame();
  EXPECT_EQ(scene.Tweens().Count(), 0u);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenKill, ADestroyedSceneKillsItsTweensWithoutRunningThem) {
  // Declared outside the block, so the counter can still be read after the world and its tweens
  // are gone.
  int ran = 0;
  {
    World w;
    Scene& s = w.GetScene();
    s.Tweens().Move(s.Root()->CreateChild("x"), {1, 1, 1}, 1.0f).OnComplete([&] { ++ran; });
  }
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace engine
