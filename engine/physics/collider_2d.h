#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;

// A collider outline: a circle, or a simple polygon (either winding, convex or not).
struct ColliderShape {
  bool isCircle = false;
  Vec2 center{};  // circle only
  float radius = 0;
  std::vector<Vec2> points;  // polygon only
  bool operator==(const ColliderShape&) const = default;
};

// Base of the 2D colliders. A collider joins the PhysicsWorld of its scene's context when it is
// created and leaves it when destroyed; queries see it only while it is enabled and its node
// is active in the hierarchy. Its shape follows the node's world transform at query time.
class Collider2D : public Component {
  SPINSIGHT_KIND(Collider2D, Component)

 public:
  Collider2D() = default;
  ~Collider2D() override;

  void SetEnabled(bool on) noexcept { enabled = on; }
  [[nodiscard]] bool IsEnabled() const noexcept { return enabled; }

  // The outline in the node's local space, offset included.
  virtual void GetLocalShape(ColliderShape& out) const = 0;
  // The outline in world space: the node's world transform applied; a circle's radius is
  // scaled by the larger absolute scale axis.
  [[nodiscard]] ColliderShape WorldShape() const;

  Vec2 offset{};
  // Kept for authoring: queries report triggers like any other collider.
  bool isTrigger = false;

 protected:
  void Created() override;
  void OnDestroyed() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  std::size_t slot_ = 0;
};

// The outline of `shape` under `m` (see Collider2D::WorldShape).
[[nodiscard]] ColliderShape TransformShape(const ColliderShape& shape, const Affine& m);

}  // namespace engine
