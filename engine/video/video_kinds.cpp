// The engine/video/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "engine/assets/kinds.h"

namespace engine {
void SpinsightRegisterEnum_VideoAudioOutputMode(::engine::Registry&);  // engine/video/video_player.cpp
void SpinsightRegisterKind_VideoPlayer(::engine::Registry&);  // engine/video/video_player.cpp
}  // namespace engine

namespace engine {

void RegisterVideoKinds(engine::Kinds& kinds) {
  ::engine::SpinsightRegisterEnum_VideoAudioOutputMode(kinds.registry);
  ::engine::SpinsightRegisterKind_VideoPlayer(kinds.registry);
}

}  // namespace engine
