// The audio/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "game/game_kinds.h"

namespace spinsight {
void SpinsightRegisterKind_SoundManager(::engine::Registry&);  // audio/sound_manager.cpp
}  // namespace spinsight

namespace spinsight {

void RegisterAudioKinds(engine::Kinds& kinds) {
  ::spinsight::SpinsightRegisterKind_SoundManager(kinds.registry);
}

}  // namespace spinsight
