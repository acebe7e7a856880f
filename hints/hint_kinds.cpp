// The hints/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "game/game_kinds.h"

namespace spinsight {
void SpinsightRegisterKind_Hint(::engine::Registry&);  // hints/hint.cpp
void SpinsightRegisterKind_HintStep(::engine::Registry&);  // hints/hint_step.cpp
}  // namespace spinsight

namespace spinsight {

void RegisterHintKinds(engine::Kinds& kinds) {
  ::spinsight::SpinsightRegisterKind_Hint(kinds.registry);
  ::spinsight::SpinsightRegisterKind_HintStep(kinds.registry);
}

}  // namespace spinsight
