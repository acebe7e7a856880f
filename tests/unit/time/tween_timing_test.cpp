// When a tween applies its value and runs its handlers.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/tween.h"
#include "unit/core/scene_fixture.h"

namespace engine {
namespace {

// Logs handler calls as strings or frame numbers and compares them with the frames that were
// stepped. The order under test is: wait out the delay, read the start value, then on each frame
// apply the value and run the update handler, with the exact end value and the completion handler
// last. A tween does nothing inside the call that creates it, even at zero length or when created
// by another tween's handler. The later tests cover handles that outlive their tween or manager,
// inactive nodes and null targets.
class TweenTiming : public test::SceneFixture {
 protected:
  // Getter and setter both work on the fixture's value, so a test sets the start by assigning it
  // before the tween begins to run.
  Tween& FloatTween(float to, float duration) {
    return scene.Tweens().Float([this] { return value; }, [this](float v) { value = v; }, to,
                                duration);
  }
  float value = 0;
  std::vector<std::string> listEvent;
};

TEST_F(TweenTiming, ZeroLengthCompletesOnTheNextFrameNotInTheCall) {
  Node* n = Root()->CreateChild("n");
  scene.Tweens().Move(n, {3, 4, 0}, 0.0f).OnComplete([&] { listEvent.push_back("done"); });
  EXPECT_TRUE(listEvent.empty());
  EXPECT_EQ(n->Position(), (Vec3{0, 0, 0}));
  Frame();
  EXPECT_EQ(listEvent, std::vector<std::string>{"done"});
  EXPECT_EQ(n->Position(), (Vec3{3, 4, 0}));
}

TEST_F(TweenTiming, ZeroLengthStartedByAHandlerWaitsForTheNextFrameToo) {
  scene.Tweens().Timer(0.0f).OnComplete([&] {
    listEvent.push_back("outer");
    scene.Tweens().Timer(0.0f).OnComplete([&] { listEvent.push_back("inner"); });
  });
  // The inner timer is created while this frame's tweens are being updated. Running it in the same
  // pass would let zero-length timers that restart themselves loop without end.
  Frame();
  EXPECT_EQ(listEvent, std::vector<std::string>{"outer"});
  Frame();
  EXPECT_EQ(listEvent, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TweenTiming, ValueThenUpdateEveryFrameThenExactEndThenComplete) {
  Tween& t = FloatTween(1.0f, 0.05f).SetEase(Ease::Linear);
  t.OnUpdate([&] { listEvent.push_back("update " + std::to_string(value)); })
      .OnComplete([&] { listEvent.push_back("complete " + std::to_string(value)); });
  // 0.05 s is 3 frames, giving values of 1/3, 2/3 and 1. The two extra frames would expose an
  // update or completion after the end.
  Frames(5);
  const std::vector<std::string> expected = {
      "update " + std::to_string(1.0f / 3.0f), "update " + std::to_string(2.0f / 3.0f),
      "update " + std::to_string(1.0f), "complete " + std::to_string(1.0f)};
  EXPECT_EQ(listEvent, expected);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTiming, EndValueIsExactWhateverTheEase) {
  // 0.1 + (0.7 - 0.1) * 1 is not 0.7 in float arithmetic; the tween must land on it.
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InBack, Ease::OutBack}) {
    // Sets the start again for each ease, since the previous tween left the value at 0.7.
    value = 0.1f;
    FloatTween(0.7f, 0.1f).SetEase(e);
    Frames(7);
    EXPECT_EQ(value, 0.7f);
  }
}

TEST_F(TweenTiming, DurationIsExactOnTheSimulatedClock) {
  // 0.45 s at 60 frames a second is 27 frames, not 28.
  int doneFrame = -1;
  FloatTween(1.0f, 0.45f).OnComplete([&] { doneFrame = static_cast<int>(clock.Frame()); });
  const int start = static_cast<int>(clock.Frame());
  Frames(30);
  EXPECT_EQ(doneFrame - start, 27);
}

TEST_F(TweenTiming, DelayHoldsTheValueAndReadsTheStartWhenItEnds) {
  Node* n = Root()->CreateChild("n");
  scene.Tweens().Move(n, {10, 0, 0}, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(15);
  // Moved by someone else during the delay: the tween starts from there.
  n->SetPosition({4, 0, 0});
  // Ends the 30-frame delay. The value is still exactly 4, and the remaining 6 units take the next
  // 30 frames, so 15 of them give 7.
  Frames(15);
  EXPECT_EQ(n->Position().x, 4.0f);
  Frames(15);
  EXPECT_NEAR(n->Position().x, 7.0f, 1e-4);
  Frames(15);
  EXPECT_EQ(n->Position().x, 10.0f);
}

TEST_F(TweenTiming, TweensStartedInsideHandlersAreSafeAndRunLater) {
  // Many tweens started from one handler force the manager's list to grow mid-update.
  int completed = 0;
  // This tween lasts a single frame, so its update handler runs once and starts 100 timers.
  FloatTween(1.0f, 1.0f / 60.0f).OnUpdate([&] {
    for (int i = 0; i < 100; ++i)
      scene.Tweens().Timer(1.0f / 60.0f).SetTag("child").OnComplete([&] { ++completed; });
  });
  Frame();
  EXPECT_EQ(completed, 0);
  // The tween that started them has finished and no longer counts; only the new timers do.
  EXPECT_EQ(scene.Tweens().Count(), 100u);
  Frame();
  EXPECT_EQ(completed, 100);
  EXPECT_EQ(scene.Tweens().Count(), 0u);
}

TEST_F(TweenTiming, HandleFollowsTheTweenAcrossFrames) {
  TweenHandle h = FloatTween(1.0f, 0.1f).Handle();
  Frames(3);
  EXPECT_TRUE(h.IsActive());
  h.Kill(true);
  EXPECT_FALSE(h.IsActive());
  EXPECT_EQ(value, 1.0f);
  Frames(2);  // swept
  EXPECT_FALSE(h.IsActive());
  h.Kill(true);  // harmless
}

TEST(TweenHandle, OutlivingItsManagerIsHarmless) {
  // Outlives the block on purpose. Inside it, the clock is declared before the manager that points
  // to it, so the manager is destroyed first.
  TweenHandle h;
  {
    SimulatedClock clock;
    TweenManager manager(&clock);
    h = manager.Timer(1.0f).Handle();
    EXPECT_TRUE(h.IsActive());
  }
  EXPECT_FALSE(h.IsActive());
  h.Kill(false);
}

TEST_F(TweenTiming, TweensKeepRunningOnInactiveNodes) {
  Node* n = Root()->CreateChild("n");
  // Being inactive stops a task for good, but a tween carries on and reaches its end value.
  n->SetActive(false);
  scene.Tweens().Scale(n, {2, 2, 2}, 0.1f);
  Frames(6);
  EXPECT_EQ(n->LocalScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTiming, NullTargetsGiveADeadTweenThatCanStillBeConfigured) {
  // A null node still gives back a usable Tween reference, so callers can chain settings without
  // checking. The handlers set on it must not run.
  Tween& t = scene.Tweens().Move(nullptr, {1, 1, 1}, 0.1f).SetEase(Ease::Linear).OnComplete([] {
    FAIL() << "a dead tween completed";
  });
  EXPECT_FALSE(t.IsActive());
  Frames(10);
}

}  // namespace
}  // namespace engine
