/*
 * Turns a tween's eased progress into writes on a node, an alpha target or a pair of callbacks. A
 * driver is built with just its target and end value; Begin() samples the start value, and Apply()
 * blends from that sample, so Begin() has to come before Apply(). The classes stay in an unnamed
 * namespace and are reached through the factory functions at the end. Node and alpha pointers are
 * borrowed, so the caller must pass live ones and stop the tween when they die.
 */
#include "engine/time/tween_drivers.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine::tween_drivers {

namespace {

// Lands exactly on `to` at the end, which a + (b - a) * 1 does not promise.
float Mix(float from, float to, float e) { return e == 1.0f ? to : from + (to - from) * e; }
Vec3 Mix(Vec3 from, Vec3 to, float e) { return e == 1.0f ? to : from + (to - from) * e; }

class PositionDriver final : public TweenDriver {
 public:
  PositionDriver(Node* node, Vec3 to, bool local) : node_(node), to_(to), local_(local) {}
  void Begin() override { from_ = local_ ? node_->LocalPosition() : node_->Position(); }
  void Apply(float e) override {
    const Vec3 p = Mix(from_, to_, e);
    if (local_)
      node_->SetLocalPosition(p);
    else
      node_->SetPosition(p);
  }

 private:
  Node* node_;
  Vec3 to_, from_{};
  bool local_;
};

class RotationDriver final : public TweenDriver {
 public:
  RotationDriver(Node* node, Vec3 to) : node_(node), to_(to) {}
  void Begin() override {
    from_ = node_->EulerAngles();
    // Only Z takes the short way: from 350 to 10 the plain difference is -340, but the normalized
    // turn is 20. X and Y are blended as plain numbers in Apply().
    turn_ = NormalizeAngle(to_.z - from_.z);
  }
  void Apply(float e) override {
    // The end writes the requested angles themselves, because from_.z + turn_ can differ by a full
    // circle, such as 370 for a requested 10.
    if (e == 1.0f) {
      node_->SetEulerAngles(to_);
      return;
    }
    node_->SetEulerAngles({Mix(from_.x, to_.x, e), Mix(from_.y, to_.y, e), from_.z + turn_ * e});
  }

 private:
  Node* node_;
  Vec3 to_, from_{};
  float turn_ = 0;
};

class ScaleDriver final : public TweenDriver {
 public:
  ScaleDriver(Node* node, Vec3 to) : node_(node), to_(to) {}
  void Begin() override { from_ = node_->LocalScale(); }
  void Apply(float e) override { node_->SetLocalScale(Mix(from_, to_, e)); }

 private:
  Node* node_;
  Vec3 to_, from_{};
};

class AlphaDriver final : public TweenDriver {
 public:
  AlphaDriver(AlphaTarget* target, float to) : target_(target), to_(to) {}
  void Begin() override { from_ = target_->GetAlpha(); }
  void Apply(float e) override { target_->SetAlpha(Mix(from_, to_, e)); }

 private:
  AlphaTarget* target_;
  float to_, from_ = 0;
};

// V can be a type that has a Mix() overload, here float or Vec3. The setter receives each blended
// value, and the getter is called just once, in Begin().
template <class V>
class AccessorDriver final : public TweenDriver {
 public:
  AccessorDriver(std::function<V()> getter, std::function<void(V)> setter, V to)
      : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}
  void Begin() override { from_ = getter_(); }
  void Apply(float e) override { setter_(Mix(from_, to_, e)); }

 private:
  std::function<V()> getter_;
  std::function<void(V)> setter_;
  V to_, from_{};
};

class PathDriver final : public TweenDriver {
 public:
  PathDriver(Node* node, std::vector<Vec3> waypoints, bool local)
      : node_(node), listWaypoint_(std::move(waypoints)), local_(local) {}

  // Puts the current position in front of the waypoints and sums the distance travelled up to each
  // point. Start (0,0,0) with waypoints (3,0,0) and (3,4,0) gives distances 0, 3, 7.
  void Begin() override {
    listPoint_.clear();
    listPoint_.push_back(local_ ? node_->LocalPosition() : node_->Position());
    listPoint_.insert(listPoint_.end(), listWaypoint_.begin(), listWaypoint_.end());
    // The leading zero keeps this list index for index in step with listPoint_, which PointAt()
    // relies on.
    listDistance_.assign(1, 0.0f);
    for (std::size_t i = 1; i < listPoint_.size(); ++i)
      listDistance_.push_back(listDistance_.back() + Distance(listPoint_[i - 1], listPoint_[i]));
  }

  void Apply(float e) override {
    // Progress is scaled by total length, so speed does not depend on waypoint spacing. With
    // distances 0, 3, 7, e = 0.5 gives d = 3.5, which is 0.125 of the way along the second leg:
    // (3,0.5,0).
    Set(e == 1.0f ? listPoint_.back() : PointAt(e * listDistance_.back()));
  }

 private:
  // Beyond either end (an overshooting ease) the first or last leg is extended.
  [[nodiscard]] Vec3 PointAt(float d) const {
    // With no waypoints, or all points in one place, there is no leg to measure along.
    if (listPoint_.size() < 2 || listDistance_.back() <= 0.0f) return listPoint_.back();
    // Index of the leg's end point. The search stops at the last leg even when d is past the
    // total, and a negative d stays on the first.
    std::size_t leg = 1;
    while (leg + 1 < listPoint_.size() && listDistance_[leg] < d) ++leg;
    // Zero-length legs have nowhere to go; step past them.
    while (leg + 1 < listPoint_.size() && listDistance_[leg] <= listDistance_[leg - 1]) ++leg;
    const float start = listDistance_[leg - 1];
    const float length = listDistance_[leg] - start;
    // Only a last leg can still have zero length here, as with distances 0, 3, 3 and d = 4;
    // returning its end point avoids dividing by zero.
    if (length <= 0.0f) return listPoint_[leg];
    return listPoint_[leg - 1] + (listPoint_[leg] - listPoint_[leg - 1]) * ((d - start) / length);
  }
  void Set(Vec3 p) {
    if (local_)
      node_->SetLocalPosition(p);
    else
      node_->SetPosition(p);
  }

  Node* node_;
  std::vector<Vec3> listWaypoint_;
  bool local_;
  std::vector<Vec3> listPoint_;
  std::vector<float> listDistance_;
};

}  // namespace

std::unique_ptr<TweenDriver> Position(Node* node, Vec3 to, bool local) {
  return std::make_unique<PositionDriver>(node, to, local);
}
std::unique_ptr<TweenDriver> Rotation(Node* node, Vec3 eulerTo) {
  return std::make_unique<RotationDriver>(node, eulerTo);
}
std::unique_ptr<TweenDriver> LocalScale(Node* node, Vec3 to) {
  return std::make_unique<ScaleDriver>(node, to);
}
std::unique_ptr<TweenDriver> Alpha(AlphaTarget* target, float to) {
  return std::make_unique<AlphaDriver>(target, to);
}
std::unique_ptr<TweenDriver> Scalar(std::function<float()> getter,
                                    std::function<void(float)> setter, float to) {
  return std::make_unique<AccessorDriver<float>>(std::move(getter), std::move(setter), to);
}
std::unique_ptr<TweenDriver> Vector(std::function<Vec3()> getter,
                                    std::function<void(Vec3)> setter, Vec3 to) {
  return std::make_unique<AccessorDriver<Vec3>>(std::move(getter), std::move(setter), to);
}
std::unique_ptr<TweenDriver> Path(Node* node, std::vector<Vec3> waypoints, bool local) {
  return std::make_unique<PathDriver>(node, std::move(waypoints), local);
}

}  // namespace engine::tween_drivers
