#pragma once
#include "engine/time/task.h"
#include "events/callback.h"

namespace engine {
class Component;
}

namespace spinsight {

class TaskUtil {
 public:
  TaskUtil() = delete;

  // Runs `action` (when not empty) `time` seconds of game time from now, and never inside
  // this call: at the earliest on the next frame. The task is `owner`'s: it ends without
  // running the action when the owner's node is destroyed or deactivated first. An owner
  // outside a scene starts nothing and gets an empty handle.
  static engine::TaskHandle Delay(engine::Component* owner, Callback<> action, float time);
  // The routine Delay starts.
  static engine::Task IEDelay(float time, Callback<> action);

  // `value` to `digits` decimals; an exact half of the single-precision product goes to the
  // even neighbour (Round(0.125f, 2) is 0.12f, but 0.135f * 100 is just above 13.5: 0.14f).
  [[nodiscard]] static float Round(float value, int digits);
};

}  // namespace spinsight
