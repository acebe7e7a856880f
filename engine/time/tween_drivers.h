#pragma once
// The value drivers behind the TweenManager factories (internal to engine/time).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/time/alpha_target.h"

namespace engine {

class Node;

// What a tween drives: Begin() reads the start value on the first live frame, Apply() sets
// the value for an eased progress (exactly the end value at 1).
struct TweenDriver {
  virtual ~TweenDriver() = default;
  virtual void Begin() = 0;
  virtual void Apply(float eased) = 0;
};

}  // namespace engine

namespace engine::tween_drivers {

std::unique_ptr<TweenDriver> Position(Node* node, Vec3 to, bool local);
std::unique_ptr<TweenDriver> Rotation(Node* node, Vec3 eulerTo);
std::unique_ptr<TweenDriver> LocalScale(Node* node, Vec3 to);
std::unique_ptr<TweenDriver> Alpha(AlphaTarget* target, float to);
std::unique_ptr<TweenDriver> Scalar(std::function<float()> getter,
                                    std::function<void(float)> setter, float to);
std::unique_ptr<TweenDriver> Vector(std::function<Vec3()> getter,
                                    std::function<void(Vec3)> setter, Vec3 to);
std::unique_ptr<TweenDriver> Path(Node* node, std::vector<Vec3> waypoints, bool local);

}  // namespace engine::tween_drivers
