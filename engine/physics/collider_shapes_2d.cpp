#include "engine/physics/collider_shapes_2d.h"

namespace engine {

void CircleCollider2D::GetLocalShape(ColliderShape& out) const {
  out.isCircle = true;
  out.center = offset;
  out.radius = radius;
  out.points.clear();
}

void BoxCollider2D::GetLocalShape(ColliderShape& out) const {
  const Vec2 h = size * 0.5f;
  out.isCircle = false;
  out.center = {};
  out.radius = 0;
  out.points.assign({offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y},
                     offset + Vec2{h.x, h.y}, offset + Vec2{-h.x, h.y}});
}

void PolygonCollider2D::GetLocalShape(ColliderShape& out) const {
  out.isCircle = false;
  out.center = {};
  out.radius = 0;
  out.points.clear();
  for (const Vec2 p : points) out.points.push_back(offset + p);
}

// A shape of no size never touches anything and one past this swallows the level.
constexpr double kMaxColliderSize = 1000;

// All collider kinds register here, the base first, so each shape finds it.
SPINSIGHT_REGISTER_KIND(Collider2D) {
  kind.Field("offset", &Collider2D::offset).Field("isTrigger", &Collider2D::isTrigger);
}

SPINSIGHT_REGISTER_KIND(CircleCollider2D) {
  kind.Base<Collider2D>().Field("radius", &CircleCollider2D::radius, Positive(kMaxColliderSize));
}

SPINSIGHT_REGISTER_KIND(BoxCollider2D) {
  kind.Base<Collider2D>().Field("size", &BoxCollider2D::size, Positive(kMaxColliderSize));
}

SPINSIGHT_REGISTER_KIND(PolygonCollider2D) {
  kind.Base<Collider2D>().Field("points", &PolygonCollider2D::points);
}

}  // namespace engine
