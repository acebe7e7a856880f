// Tweens authored on nodes: TweenAnimation restarted by tag, PathAnimation with its event.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/resource_loader.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/platform/log.h"
#include "engine/time/path_animation.h"
#include "engine/time/tween_animation.h"
#include "engine/world/engine_kinds.h"
#include "unit/core/scene_fixture.h"
#include "unit/time/fade_probe.h"

namespace engine {
namespace {

using test::FadeProbe;

// Counts the path completions wired to it in a template.
struct PathListener : Component {
  SPINSIGHT_KIND(PathListener, Component)
 public:
  // Reached by its registered name from the onComplete list of a path, not by a direct call.
  void CompletePath() { ++completions; }
  int completions = 0;
};

}  // namespace

// Ties the operation name used in templates to the method, and provides the
// SpinsightRegisterKind_PathListener function that LocalKinds calls.
SPINSIGHT_REGISTER_KIND(PathListener) { kind.Operation("CompletePath", &PathListener::CompletePath); }

namespace {

// The engine's kinds and this file's.
std::shared_ptr<const Kinds> LocalKinds() {
  // Built on the first call and shared from then on. The set is filled while it can still be
  // changed and handed out as const, so one test cannot add kinds that another would see.
  static const std::shared_ptr<const Kinds> kinds = [] {
    auto k = std::make_shared<Kinds>();
    RegisterEngineKinds(*k);
    SpinsightRegisterKind_PathListener(k->registry);
    return std::shared_ptr<const Kinds>(std::move(k));
  }();
  return kinds;
}
}  // namespace

namespace {

class AuthoredTween : public test::SceneFixture {
 protected:
  AuthoredTween() {
    // The log is connected before any component is added, because a component may report an error
    // as soon as it joins its node.
    context.log = &log;
    log.AddSink([this](Log::Level level, std::string_view line) {
      if (level == Log::Level::Error) listError.emplace_back(line);
    });
  }
  // Fields are set before the node joins the scene, as a template instance does.
  TweenAnimation* Add(Node* n, TweenAnimationType type, Vec3 end, std::string tag,
                      bool isFrom = false, bool autoPlay = false) {
    // The node takes ownership, so the returned pointer is good only while the component stays on
    // it.
    auto a = std::make_unique<TweenAnimation>();
    a->type = type;
    a->endValue = end;
    // Half a second is 30 frames at 60 per second. With the linear ease, Frames(15) in the tests
    // below therefore lands on the middle value.
    a->duration = 0.5f;
    a->ease = Ease::Linear;
    a->tag = std::move(tag);
    a->isFrom = isFrom;
    a->autoPlay = autoPlay;
    return static_cast<TweenAnimation*>(n->AddComponent(std::move(a)));
  }
  Log log{false};
  std::vector<std::string> listError;
};

TEST_F(AuthoredTween, RestartByTagPlaysOnlyThatTagFromTheStart) {
  // A settings button: "Out" grows it from nothing, "In" shrinks it away.
  Node* button = Root()->CreateChild("button");
  // With isFrom the given value is where the tween begins, and it runs to the node's own scale:
  // here from 0 up to 1. The tween tagged In has the same value as its end and runs from 1 down to
  // 0.
  Add(button, TweenAnimationType::Scale, {0, 0, 0}, "Out", true);
  Add(button, TweenAnimationType::Scale, {0, 0, 0}, "In");
  Frames(10);
  EXPECT_EQ(button->LocalScale(), (Vec3{1, 1, 1}));  // nothing plays by itself

  EXPECT_EQ(TweenAnimation::RestartByTag(scene, "Out"), 1);
  EXPECT_EQ(button->LocalScale(), (Vec3{0, 0, 0}));  // reset at once
  Frames(15);
  EXPECT_NEAR(button->LocalScale().x, 0.5f, 1e-4);
  Frames(15);
  EXPECT_EQ(button->LocalScale(), (Vec3{1, 1, 1}));

  EXPECT_EQ(TweenAnimation::RestartByTag(*button, "In"), 1);
  Frames(15);
  EXPECT_NEAR(button->LocalScale().x, 0.5f, 1e-4);
  // Restarting mid-way goes back to the start value and plays the whole length again.
  TweenAnimation::RestartByTag(*button, "In");
  EXPECT_EQ(button->LocalScale(), (Vec3{1, 1, 1}));
  // After 29 of 30 frames the scale must still be above zero. Had the restart kept the 15 frames
  // already played, the tween would have ended long before.
  Frames(29);
  EXPECT_GT(button->LocalScale().x, 0.0f);
  Frame();
  EXPECT_EQ(button->LocalScale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(TweenAnimation::RestartByTag(scene, "Missing"), 0);
}

TEST_F(AuthoredTween, EachTypeDrivesItsProperty) {
  Node* holder = Root()->CreateChild("holder");
  // The offset separates world from local movement: Move must end at world x 0, while LocalMove
  // ends at local x 0, which is 10 in the world.
  holder->SetLocalPosition({10, 0, 0});
  Node* move = holder->CreateChild("move");
  Node* local = holder->CreateChild("local");
  Node* spin = holder->CreateChild("spin");
  // The short way from 170 to -170 is 20 degrees through 180, so the middle is 180. The long way
  // round would pass 0 instead.
  spin->SetEulerAngles({0, 0, 170});
  Node* fade = holder->CreateChild("fade");
  auto* image = fade->AddComponent<FadeProbe>();
  Add(move, TweenAnimationType::Move, {0, 4, 0}, "go");
  Add(local, TweenAnimationType::LocalMove, {0, 4, 0}, "go");
  Add(spin, TweenAnimationType::Rotate, {0, 0, -170}, "go");
  // Fade takes its target from x alone. The middle value of 0.6 checked below is half-way from an
  // alpha of 1 to 0.2.
  Add(fade, TweenAnimationType::Fade, {0.2f, 0, 0}, "go");
  EXPECT_EQ(TweenAnimation::RestartByTag(scene, "go"), 4);
  Frames(15);
  // 180 and -180 are the same angle, so either sign is accepted.
  EXPECT_NEAR(std::abs(spin->EulerAngles().z), 180.0f, 1e-3);
  EXPECT_NEAR(image->alpha, 0.6f, 1e-5);
  Frames(15);
  EXPECT_EQ(move->Position(), (Vec3{0, 4, 0}));
  EXPECT_EQ(local->LocalPosition(), (Vec3{0, 4, 0}));
  EXPECT_NEAR(spin->EulerAngles().z, -170.0f, 1e-3);
  EXPECT_EQ(image->alpha, 0.2f);
}

TEST_F(AuthoredTween, AutoPlayStartsOnCreationAndInactiveNodesWaitUntilActive) {
  Node* shown = Root()->CreateChild("shown");
  Add(shown, TweenAnimationType::LocalMove, {5, 0, 0}, "", false, true);
  Node* hidden = Root()->CreateChild("hidden");
  hidden->SetActive(false);
  TweenAnimation* later = Add(hidden, TweenAnimationType::LocalMove, {5, 0, 0}, "t", false, true);
  EXPECT_EQ(TweenAnimation::RestartByTag(scene, "t"), 0);  // not created yet
  Frames(30);
  EXPECT_EQ(shown->LocalPosition(), (Vec3{5, 0, 0}));
  EXPECT_EQ(hidden->LocalPosition(), (Vec3{0, 0, 0}));
  // Activation creates the component, and autoPlay starts it within this call. Its 30 frames count
  // from here, not from the time it was added.
  hidden->SetActive(true);
  EXPECT_TRUE(later->IsPlaying());
  Frames(30);
  EXPECT_EQ(hidden->LocalPosition(), (Vec3{5, 0, 0}));
  EXPECT_FALSE(later->IsPlaying());
}

TEST_F(AuthoredTween, StopAndDestroyEndTheTween) {
  Node* n = Root()->CreateChild("n");
  TweenAnimation* a = Add(n, TweenAnimationType::LocalMove, {8, 0, 0}, "t", false, true);
  Frames(15);
  // True moves the node to the end value. Without that jump it would stand near x 4, half-way to
  // 8.
  a->Stop(true);
  EXPECT_EQ(n->LocalPosition(), (Vec3{8, 0, 0}));
  // Started again so that a tween is running when its component is destroyed. The count of zero
  // after the next frame shows that no tween stays behind to work for a component that is gone.
  a->Restart();
  n->DestroyComponent(a);
  Frame();
  EXPECT_EQ(scene.Tweens().Count(), 0u);
}

TEST_F(AuthoredTween, FadeWithoutAnAlphaTargetIsLoggedAndDoesNothing) {
  Node* n = Root()->CreateChild("bare");
  // The node carries nothing with an alpha, unlike the FadeProbe node above. Adding the component
  // already logs the error, which names the node, and a later Restart starts nothing.
  TweenAnimation* a = Add(n, TweenAnimationType::Fade, {0, 0, 0}, "t");
  ASSERT_EQ(listError.size(), 1u);
  EXPECT_NE(listError[0].find("bare"), std::string::npos);
  a->Restart();
  EXPECT_FALSE(a->IsPlaying());
}

class AuthoredTemplate : public AuthoredTween {
 protected:
  // Uses the kinds that include PathListener, so templates can name it.
  ResourceLoader loader{SPINSIGHT_DATA_DIR, &log, LocalKinds()};
  Node* Instantiate(std::string_view text) {
    // Text that cannot be parsed gives a null node. The tests assert on that and print the first
    // logged error.
    auto tpl = loader.ParseTemplateText(text, "test");
    return tpl ? loader.Instantiate(*tpl, Root()) : nullptr;
  }
};

TEST_F(AuthoredTemplate, TweenAnimationFieldsAndCurveLoad) {
  Node* root = Instantiate(R"({
    "name": "Button", "scale": 1,
    "components": [
      {"kind": "TweenAnimation", "type": "Scale", "endValue": [0, 0, 0], "duration": 0.5,
       "delay": 0.25, "isFrom": true, "autoPlay": false, "tag": "Out",
       "curve": {"listKey": [{"time": 0, "value": 0, "outTangent": 1},
                             {"time": 1, "value": 1, "inTangent": 1}]}},
      {"kind": "TweenAnimation", "type": "Move", "endValue": [1, 2, 0], "ease": "InBack",
       "tag": "In", "autoPlay": false}]})");
  ASSERT_NE(root, nullptr) << (listError.empty() ? "" : listError[0]);
  const auto anims = root->GetComponents<TweenAnimation>();
  ASSERT_EQ(anims.size(), 2u);
  EXPECT_EQ(anims[0]->type, TweenAnimationType::Scale);
  EXPECT_EQ(anims[0]->curve.listKey.size(), 2u);
  EXPECT_EQ(anims[1]->ease, Ease::InBack);
  // The second entry names no duration, so this is the component's default.
  EXPECT_EQ(anims[1]->duration, 1.0f);

  EXPECT_EQ(TweenAnimation::RestartByTag(scene, "Out"), 1);
  Frames(15);  // the delay
  // The start value already holds during the delay: 15 frames are the 0.25 seconds, and the scale
  // is 0 instead of the authored 1.
  EXPECT_EQ(root->LocalScale(), (Vec3{0, 0, 0}));
  Frames(15);  // a linear curve: half-way
  EXPECT_NEAR(root->LocalScale().y, 0.5f, 1e-4);
}

TEST_F(AuthoredTemplate, PathAnimationRunsAndRaisesItsCompletionEvent) {
  // The waypoints are relative to the hand's start at (1, 1), so it goes to (4, 1) and then up to
  // (4, 3). The legs are 3 and 2 units long. Half of the 5 units is 2.5, still on the first leg,
  // which gives x 3.5 and y 1.
  Node* root = Instantiate(R"({
    "name": "Step", "components": [{"kind": "PathListener"}],
    "children": [{"name": "Hand", "position": [1, 1, 0], "components": [
      {"kind": "PathAnimation", "listWaypoint": [[3, 0, 0], [3, 2, 0]], "isRelative": true,
       "duration": 0.5, "onComplete": [{"target": "", "kind": "PathListener",
                                        "op": "CompletePath"}]}]}]})");
  ASSERT_NE(root, nullptr) << (listError.empty() ? "" : listError[0]);
  Node* hand = root->Find("Hand");
  auto* path = hand->GetComponent<PathAnimation>();
  auto* listener = root->GetComponent<PathListener>();
  Frames(15);
  EXPECT_NEAR(hand->Position().x, 3.5f, 1e-4);  // linear by default: 2.5 of 5 units
  EXPECT_NEAR(hand->Position().y, 1.0f, 1e-4);
  Frames(15);
  EXPECT_EQ(hand->Position(), (Vec3{4, 3, 0}));
  EXPECT_EQ(listener->completions, 1);
  // Frames after the end must not raise the event a second time.
  Frames(10);
  EXPECT_EQ(listener->completions, 1);

  path->Restart();
  // Restart goes back to where the path first began. If it started from the hand's present place,
  // the relative waypoints would lead on from (4, 3).
  EXPECT_EQ(hand->Position(), (Vec3{1, 1, 0}));
  Frames(10);
  // Stopped after 10 of 30 frames, the path counts as not completed. The 30 frames that follow
  // would have reached the end, yet the listener still stands at 1.
  path->Stop();
  Frames(30);
  EXPECT_EQ(listener->completions, 1);
}

}  // namespace
}  // namespace engine
