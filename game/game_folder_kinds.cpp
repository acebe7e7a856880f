// The game/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "game/game_kinds.h"

namespace spinsight {
void SpinsightRegisterEnum_GameControllerState(::engine::Registry&);  // game/game_controller.cpp
void SpinsightRegisterKind_GameController(::engine::Registry&);  // game/game_controller.cpp
}  // namespace spinsight

namespace spinsight {

void RegisterGameFolderKinds(engine::Kinds& kinds) {
  ::spinsight::SpinsightRegisterEnum_GameControllerState(kinds.registry);
  ::spinsight::SpinsightRegisterKind_GameController(kinds.registry);
}

}  // namespace spinsight
