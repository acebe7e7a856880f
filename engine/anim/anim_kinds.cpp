// The engine/anim/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "engine/assets/kinds.h"

namespace engine {
void SpinsightRegisterKind_BoneFollower(::engine::Registry&);  // engine/anim/bone_follower.cpp
void SpinsightRegisterKind_SkeletonAnimation(::engine::Registry&);  // engine/anim/skeleton_animation.cpp
void SpinsightRegisterAssetLoader_SkeletonData(::engine::AssetLoaderTable&);  // engine/anim/skeleton_parser.cpp
}  // namespace engine

namespace engine {

void RegisterAnimKinds(engine::Kinds& kinds) {
  ::engine::SpinsightRegisterKind_BoneFollower(kinds.registry);
  ::engine::SpinsightRegisterKind_SkeletonAnimation(kinds.registry);
  ::engine::SpinsightRegisterAssetLoader_SkeletonData(kinds.loaders);
}

}  // namespace engine
