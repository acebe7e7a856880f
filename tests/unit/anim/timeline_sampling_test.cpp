// Sampling keyframed timelines: interpolation between keys, held ends, stepped and eased curves.
#include <gtest/gtest.h>

#include "engine/anim/timeline.h"
#include "engine/time/ease.h"

namespace {

using engine::KeyCurve;
using engine::Timeline;

struct SampleCase {
  float time;
  float expected;
};

// A key's curve shapes the stretch from that key to the next one, so the curve of the last key has
// no effect here.
TEST(TimelineSampling, InterpolatesEachSegmentWithTheCurveOfItsFirstKey) {
  // 0 → 10 straight, held at 10 until 2, then 10 → 20 with an in-quad ease.
  const Timeline<float> timeline = {{0, 0, KeyCurve::Linear},
                                    {1, 10, KeyCurve::Stepped},
                                    {2, 10, KeyCurve::InQuad},
                                    {4, 20, KeyCurve::Linear}};
  const SampleCase cases[] = {
      {-1, 0},      // before the first key: the first value
      {0, 0},       {0.25f, 2.5f}, {0.5f, 5},
      {1, 10},      {1.5f, 10},    {1.999f, 10},  // stepped holds until the next key
      {2, 10},      {3, 12.5f},                   // half way, eased: 10 + 10 × 0.25
      {4, 20},      {9, 20},                      // after the last key: the last value
  };
  // The fallback is -1, which no case expects, so using it by mistake for a time outside the keys
  // would show up.
  for (const SampleCase& c : cases)
    EXPECT_NEAR(engine::Sample(timeline, c.time, -1), c.expected, 1e-4) << "t = " << c.time;
}

TEST(TimelineSampling, StepToADifferentValueJumpsExactlyAtTheNextKey) {
  const Timeline<float> timeline = {{0, 1, KeyCurve::Stepped}, {0.5f, 7, KeyCurve::Stepped}};
  // Just before the key the old value holds in full, with no blending towards 7; a time equal to
  // the key's already belongs to the new value.
  EXPECT_EQ(engine::Sample(timeline, 0.4999f, 0), 1);
  EXPECT_EQ(engine::Sample(timeline, 0.5f, 0), 7);
}

TEST(TimelineSampling, EmptyTimelineGivesTheFallbackAndOneKeyIsConstant) {
  // With no keys to read, the third argument comes back unchanged.
  EXPECT_EQ(engine::Sample(Timeline<float>{}, 3, 42), 42);
  const Timeline<engine::Vec2> single = {{1, {2, 3}, KeyCurve::Linear}};
  for (float t : {0.0f, 1.0f, 5.0f}) EXPECT_EQ(engine::Sample(single, t, {}), (engine::Vec2{2, 3}));
}

TEST(TimelineSampling, VectorsAndColoursMixPerComponent) {
  const Timeline<engine::Vec2> move = {{0, {0, 10}, KeyCurve::Linear},
                                       {2, {4, 0}, KeyCurve::Linear}};
  // A quarter of the way through the two seconds: x is 4 × 0.25 = 1, and y is 10 - 10 × 0.25 =
  // 7.5.
  EXPECT_EQ(engine::Sample(move, 0.5f, {}), (engine::Vec2{1, 7.5f}));
  const Timeline<engine::Color> fade = {{0, {1, 0, 0, 1}, KeyCurve::OutQuad},
                                        {1, {0, 1, 0, 0}, KeyCurve::Linear}};
  // Out-quad gives 1 - (1 - 0.5)² = 0.75 at the middle. Red and alpha fall to 0.25 while green
  // rises to 0.75, so alpha is mixed like the other channels.
  const float f = engine::Evaluate(engine::Ease::OutQuad, 0.5f);  // 0.75
  const engine::Color c = engine::Sample(fade, 0.5f, {});
  EXPECT_NEAR(c.r, 1 - f, 1e-6);
  EXPECT_NEAR(c.g, f, 1e-6);
  EXPECT_NEAR(c.a, 1 - f, 1e-6);
}

TEST(TimelineSampling, KeysAtTheSameTimeJumpWithoutDividingByZero) {
  const Timeline<float> timeline = {{0, 0, KeyCurve::Linear}, {1, 5, KeyCurve::Linear},
                                    {1, 9, KeyCurve::Linear}, {2, 9, KeyCurve::Linear}};
  EXPECT_NEAR(engine::Sample(timeline, 0.5f, 0), 2.5f, 1e-6);
  // Two keys share time 1, a segment of zero length. The later one wins at that exact time, so the
  // value jumps from 5 to 9 with nothing in between.
  EXPECT_EQ(engine::Sample(timeline, 1.0f, 0), 9);
  EXPECT_EQ(engine::Sample(timeline, 1.5f, 0), 9);
}

}  // namespace
