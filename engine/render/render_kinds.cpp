// The engine/render/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "engine/assets/kinds.h"

namespace engine {
void SpinsightRegisterKind_Camera(::engine::Registry&);  // engine/render/camera.cpp
void SpinsightRegisterAssetLoader_Sprite(::engine::AssetLoaderTable&);  // engine/render/sprite.cpp
void SpinsightRegisterAssetLoader_Texture(::engine::AssetLoaderTable&);  // engine/render/sprite.cpp
void SpinsightRegisterKind_SpriteRenderer(::engine::Registry&);  // engine/render/sprite_renderer.cpp
}  // namespace engine

namespace engine {

void RegisterRenderKinds(engine::Kinds& kinds) {
  ::engine::SpinsightRegisterKind_Camera(kinds.registry);
  ::engine::SpinsightRegisterAssetLoader_Sprite(kinds.loaders);
  ::engine::SpinsightRegisterAssetLoader_Texture(kinds.loaders);
  ::engine::SpinsightRegisterKind_SpriteRenderer(kinds.registry);
}

}  // namespace engine
