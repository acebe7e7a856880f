// The engine/physics/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "engine/assets/kinds.h"

namespace engine {
void SpinsightRegisterKind_Collider2D(::engine::Registry&);  // engine/physics/collider_shapes_2d.cpp
void SpinsightRegisterKind_CircleCollider2D(::engine::Registry&);  // engine/physics/collider_shapes_2d.cpp
void SpinsightRegisterKind_BoxCollider2D(::engine::Registry&);  // engine/physics/collider_shapes_2d.cpp
void SpinsightRegisterKind_PolygonCollider2D(::engine::Registry&);  // engine/physics/collider_shapes_2d.cpp
}  // namespace engine

namespace engine {

void RegisterPhysicsKinds(engine::Kinds& kinds) {
  ::engine::SpinsightRegisterKind_Collider2D(kinds.registry);
  ::engine::SpinsightRegisterKind_CircleCollider2D(kinds.registry);
  ::engine::SpinsightRegisterKind_BoxCollider2D(kinds.registry);
  ::engine::SpinsightRegisterKind_PolygonCollider2D(kinds.registry);
}

}  // namespace engine
