#include <gtest/gtest.h>

#include "engine/time/animation_curve.h"
#include "engine/time/ease.h"
#include "engine/time/tween.h"
#include "unit/core/scene_fixture.h"

namespace engine {
namespace {

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Reference values of the usual formulas (back overshoot 1.70158).
constexpr EaseCase kEaseCases[] = {
    {Ease::Linear, 0.0f, 0.0f},     {Ease::Linear, 0.25f, 0.25f},   {Ease::Linear, 1.0f, 1.0f},
    {Ease::InQuad, 0.5f, 0.25f},    {Ease::InQuad, 0.75f, 0.5625f}, {Ease::InQuad, 1.0f, 1.0f},
    {Ease::OutQuad, 0.5f, 0.75f},   {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::OutQuad, 1.0f, 1.0f},    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::InBack, 0.25f, -0.0641365f}, {Ease::InBack, 1.0f, 1.0f},
    {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::OutBack, 0.75f, 1.0641365f},
    {Ease::OutBack, 1.0f, 1.0f},    {Ease::OutBack, 0.0f, 0.0f},
};

TEST(Ease, ValuesAtChosenTimes) {
  for (const EaseCase& c : kEaseCases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5)
        << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(Ease, EndsAreExactAndOutsideIsClamped) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InBack, Ease::OutBack}) {
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
  }
}

// The same table through a running tween: a 1-second Float tween from 0 to 10, sampled on
// the frame whose time is t after the start.
class EasedTween : public test::SceneFixture {};

TEST_F(EasedTween, TweenValuesFollowTheEase) {
  for (const EaseCase& c : kEaseCases) {
    float value = 0;
    scene.Tweens().Float([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f)
        .SetEase(c.ease);
    Frames(static_cast<int>(c.t * 60.0f + 0.5f));
    if (c.t > 0) {
      EXPECT_NEAR(value, 10.0f * c.expected, 1e-4) << static_cast<int>(c.ease) << " at " << c.t;
    }
    scene.Tweens().KillAll(false);
  }
}

TEST_F(EasedTween, DefaultEaseIsOutQuad) {
  float value = 0;
  scene.Tweens().Float([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
  Frames(30);
  EXPECT_NEAR(value, 0.75f, 1e-5);
}

TEST(AnimationCurve, HermiteSegments) {
  // Flat tangents give smoothstep; a linear curve is exact anywhere.
  const AnimationCurve smooth{{{0, 0, 0, 0}, {1, 1, 0, 0}}};
  EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6);
  EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6);
  const AnimationCurve line = AnimationCurve::Linear(0, 2, 2, 6);
  EXPECT_NEAR(line.Evaluate(0.5f), 3.0f, 1e-6);
  EXPECT_NEAR(line.Evaluate(1.5f), 5.0f, 1e-6);
  // Three keys: the middle one is hit exactly, and each side uses its own segment.
  const AnimationCurve peak{{{0, 0, 0, 4}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}}};
  EXPECT_FLOAT_EQ(peak.Evaluate(0.5f), 1.2f);
  EXPECT_NEAR(peak.Evaluate(0.25f), 0.85f, 1e-5);
  EXPECT_NEAR(peak.Evaluate(0.75f), 1.1f, 1e-5);
}

TEST(AnimationCurve, HoldsEndValuesOutsideAndEmptyIsZero) {
  const AnimationCurve c{{{0.2f, 3, 1, 1}, {0.8f, 5, 1, 1}}};
  EXPECT_EQ(c.Evaluate(0.0f), 3.0f);
  EXPECT_EQ(c.Evaluate(2.0f), 5.0f);
  EXPECT_EQ(AnimationCurve{}.Evaluate(0.5f), 0.0f);
}

TEST_F(EasedTween, AuthoredCurveShapesTheTween) {
  // Overshoots to 1.2 half-way and lands on 1.
  const AnimationCurve peak{{{0, 0, 0, 4}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}}};
  Node* n = Root()->CreateChild("n");
  scene.Tweens().Move(n, {10, 0, 0}, 1.0f).SetEase(peak);
  Frames(30);
  EXPECT_NEAR(n->Position().x, 12.0f, 1e-4);
  Frames(30);
  EXPECT_EQ(n->Position().x, 10.0f);
}

}  // namespace
}  // namespace engine
