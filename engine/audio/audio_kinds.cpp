// The engine/audio/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "engine/assets/kinds.h"

namespace engine {
void SpinsightRegisterAssetLoader_AudioClip(::engine::AssetLoaderTable&);  // engine/audio/audio_clip.cpp
void SpinsightRegisterKind_AudioSource(::engine::Registry&);  // engine/audio/audio_source.cpp
}  // namespace engine

namespace engine {

void RegisterAudioKinds(engine::Kinds& kinds) {
  ::engine::SpinsightRegisterAssetLoader_AudioClip(kinds.loaders);
  ::engine::SpinsightRegisterKind_AudioSource(kinds.registry);
}

}  // namespace engine
