/*
 * Starts delayed callbacks as tasks of a component's scene, and rounds floats half to even.
 */
#include "game/task_util.h"

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace spinsight {

engine::TaskHandle TaskUtil::Delay(engine::Component* owner, Callback<> action, float time) {
  if (!owner) return {};
  engine::Scene* scene = owner->GetScene();
  if (!scene) return {};
  return scene->Tasks().Start(owner, IEDelay(time, std::move(action)));
}

// Taking the action by value keeps it in the coroutine's own frame across the wait.
engine::Task TaskUtil::IEDelay(float time, Callback<> action) {
  co_await engine::Seconds{time};
  if (action) action();
}

float TaskUtil::Round(float value, int digits) {
  const float m = static_cast<float>(std::pow(10.0, digits));
  const float x = value * m;
  const double wide = x;
  double whole = 0;
  const double fraction = std::modf(wide, &whole);
  const bool isEven = std::fmod(whole, 2.0) == 0.0;
  double result;
  // Both signs break ties on the parity of whole: -0.125f with 2 digits gives -12.5, whole is -12
  // and even, so the result is -0.12f.
  if (x >= 0)
    result = fraction == 0.5 ? (isEven ? whole : whole + 1) : std::floor(wide + 0.5);
  else
    result = fraction == -0.5 ? (isEven ? whole : whole - 1) : std::ceil(wide - 0.5);
  return static_cast<float>(result) / m;
}

}  // namespace spinsight
