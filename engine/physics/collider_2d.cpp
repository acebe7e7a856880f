/*
 * Ties a collider's lifetime to its registration in the physics world and carries its local
 * outline into world space.
 */
#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Unregister clears world_, so after OnDestroyed this does nothing.
Collider2D::~Collider2D() {
  if (world_) world_->Unregister(*this);
}

void Collider2D::Created() {
  Context().physics->Register(*this);
}

void Collider2D::OnDestroyed() {
  if (world_) world_->Unregister(*this);
}

ColliderShape Collider2D::WorldShape() const {
  ColliderShape local;
  GetLocalShape(local);
  return GetNode() ? TransformShape(local, GetNode()->WorldMatrix()) : local;
}

ColliderShape TransformShape(const ColliderShape& shape, const Affine& m) {
  ColliderShape out;
  out.isCircle = shape.isCircle;
  out.center = m.Apply({shape.center.x, shape.center.y, 0}).XY();
  // Each hypot is the length of a transformed axis, so rotation has no effect: scale (2, 3) turns
  // radius 0.5 into 1.5.
  out.radius = shape.radius * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
  out.points.reserve(shape.points.size());
  for (const Vec2 p : shape.points) out.points.push_back(m.Apply({p.x, p.y, 0}).XY());
  return out;
}

}  // namespace engine
