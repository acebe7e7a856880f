/*
 * Works out the value of a keyframe timeline at a given time. The public Sample overloads share
 * one template, which finds the two keys around the time, turns the position between them into an
 * eased fraction and blends their values with the Mix overload for that type.
 */
#include "engine/anim/timeline.h"

#include <algorithm>

#include "engine/time/ease.h"

namespace engine {

namespace {

// The fraction isn't clamped, so one outside 0..1 gives a value beyond a or b.
Vec2 Mix(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Color Mix(Color a, Color b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

template <class V>
V SampleKeys(const Timeline<V>& keys, float time, V fallback) noexcept {
  if (keys.empty()) return fallback;
  if (!(time > keys.front().time)) return keys.front().value;  // NaN holds the first key too
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; the segment starts at the key before it.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const TimelineKey<V>& k) { return t < k.time; });
  // The two checks above leave a time after the first key and before the last, so `next` is
  // neither begin nor end.
  const auto& a = *(next - 1);
  const auto& b = *next;
  const float span = b.time - a.time;
  if (a.curve == KeyCurve::Stepped || span <= 0.0f) return a.value;
  // Linear keys at 1 and 3 with values 10 and 20, sampled at 1.5, give fraction 0.25 and value
  // 12.5.
  return Mix(a.value, b.value, CurveFraction(a.curve, (time - a.time) / span));
}

}  // namespace

float CurveFraction(KeyCurve curve, float t) noexcept {
  switch (curve) {
    case KeyCurve::Linear:
      return Evaluate(Ease::Linear, t);
    case KeyCurve::Stepped:
      return 0.0f;
    case KeyCurve::InQuad:
      return Evaluate(Ease::InQuad, t);
    case KeyCurve::OutQuad:
      return Evaluate(Ease::OutQuad, t);
    case KeyCurve::InBack:
      return Evaluate(Ease::InBack, t);
    case KeyCurve::OutBack:
      return Evaluate(Ease::OutBack, t);
  }
  return t;
}

float Sample(const Timeline<float>& timeline, float time, float fallback) noexcept {
  return SampleKeys(timeline, time, fallback);
}
Vec2 Sample(const Timeline<Vec2>& timeline, float time, Vec2 fallback) noexcept {
  return SampleKeys(timeline, time, fallback);
}
Color Sample(const Timeline<Color>& timeline, float time, Color fallback) noexcept {
  return SampleKeys(timeline, time, fallback);
}

}  // namespace engine
