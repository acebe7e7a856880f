#pragma once
#include <vector>

#include "engine/physics/collider_2d.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
  SPINSIGHT_KIND(CircleCollider2D, Collider2D)

 public:
  void GetLocalShape(ColliderShape& out) const override;
  float radius = 0.5f;
};

// An axis-aligned box in the node's space, centred on `offset`.
class BoxCollider2D final : public Collider2D {
  SPINSIGHT_KIND(BoxCollider2D, Collider2D)

 public:
  void GetLocalShape(ColliderShape& out) const override;
  Vec2 size{1, 1};
};

// A simple polygon (convex or not, any number of points), each point moved by `offset`.
// Outlines with fewer than three distinct points, or self-crossing ones, do not collide.
class PolygonCollider2D final : public Collider2D {
  SPINSIGHT_KIND(PolygonCollider2D, Collider2D)

 public:
  void GetLocalShape(ColliderShape& out) const override;
  std::vector<Vec2> points;
};

}  // namespace engine
