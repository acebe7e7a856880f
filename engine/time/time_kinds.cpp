// The engine/time/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "engine/assets/kinds.h"

namespace engine {
void SpinsightRegisterKind_PathAnimation(::engine::Registry&);  // engine/time/path_animation.cpp
void SpinsightRegisterEnum_Ease(::engine::Registry&);  // engine/time/tween_animation.cpp
void SpinsightRegisterEnum_TweenAnimationType(::engine::Registry&);  // engine/time/tween_animation.cpp
void SpinsightRegisterRecord_Keyframe(::engine::Registry&);  // engine/time/tween_animation.cpp
void SpinsightRegisterRecord_AnimationCurve(::engine::Registry&);  // engine/time/tween_animation.cpp
void SpinsightRegisterKind_TweenAnimation(::engine::Registry&);  // engine/time/tween_animation.cpp
}  // namespace engine

namespace engine {

void RegisterTimeKinds(engine::Kinds& kinds) {
  ::engine::SpinsightRegisterKind_PathAnimation(kinds.registry);
  ::engine::SpinsightRegisterEnum_Ease(kinds.registry);
  ::engine::SpinsightRegisterEnum_TweenAnimationType(kinds.registry);
  ::engine::SpinsightRegisterRecord_Keyframe(kinds.registry);
  ::engine::SpinsightRegisterRecord_AnimationCurve(kinds.registry);
  ::engine::SpinsightRegisterKind_TweenAnimation(kinds.registry);
}

}  // namespace engine
