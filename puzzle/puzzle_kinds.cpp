// The puzzle/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "game/game_kinds.h"

namespace spinsight {
// Declared by hand because no header offers these functions; each is defined in the source file
// named beside it. A name that differs from its definition compiles here and fails only at link
// time.
void SpinsightRegisterKind_AnimMove(::engine::Registry&);  // puzzle/anim_move.cpp
void SpinsightRegisterKind_BeforeMove(::engine::Registry&);  // puzzle/before_move.cpp
// One source file may need more than one entry: dynamic_item.cpp supplies this record as well as
// the kind below it.
void SpinsightRegisterRecord_MultiPoseLose(::engine::Registry&);  // puzzle/dynamic_item.cpp
void SpinsightRegisterKind_DynamicItem(::engine::Registry&);  // puzzle/dynamic_item.cpp
void SpinsightRegisterEnum_ExtraActionType(::engine::Registry&);  // puzzle/extra_action.cpp
void SpinsightRegisterKind_ExtraAction(::engine::Registry&);  // puzzle/extra_action.cpp
void SpinsightRegisterKind_ItemObject(::engine::Registry&);  // puzzle/item_object.cpp
void SpinsightRegisterKind_Level(::engine::Registry&);  // puzzle/level.cpp
void SpinsightRegisterKind_LevelSound(::engine::Registry&);  // puzzle/level_sound.cpp
void SpinsightRegisterEnum_RotateObjectHighlightMode(::engine::Registry&);  // puzzle/rotate_object.cpp
void SpinsightRegisterKind_RotateObject(::engine::Registry&);  // puzzle/rotate_object.cpp
void SpinsightRegisterEnum_StaticItemType(::engine::Registry&);  // puzzle/static_item.cpp
void SpinsightRegisterKind_StaticItem(::engine::Registry&);  // puzzle/static_item.cpp
}  // namespace spinsight

namespace spinsight {

// Makes one call for each declaration above, in the same order, by source file name. Where a file
// also has a record or an enum, that is registered before the file's kind, as with StaticItemType
// and StaticItem. A new entry needs both its declaration and its call: with the declaration alone
// everything still builds, but this function never puts the entry in the registry.
void RegisterPuzzleKinds(engine::Kinds& kinds) {
  ::spinsight::SpinsightRegisterKind_AnimMove(kinds.registry);
  ::spinsight::SpinsightRegisterKind_BeforeMove(kinds.registry);
  ::spinsight::SpinsightRegisterRecord_MultiPoseLose(kinds.registry);
  ::spinsight::SpinsightRegisterKind_DynamicItem(kinds.registry);
  ::spinsight::SpinsightRegisterEnum_ExtraActionType(kinds.registry);
  ::spinsight::SpinsightRegisterKind_ExtraAction(kinds.registry);
  ::spinsight::SpinsightRegisterKind_ItemObject(kinds.registry);
  ::spinsight::SpinsightRegisterKind_Level(kinds.registry);
  ::spinsight::SpinsightRegisterKind_LevelSound(kinds.registry);
  ::spinsight::SpinsightRegisterEnum_RotateObjectHighlightMode(kinds.registry);
  ::spinsight::SpinsightRegisterKind_RotateObject(kinds.registry);
  ::spinsight::SpinsightRegisterEnum_StaticItemType(kinds.registry);
  ::spinsight::SpinsightRegisterKind_StaticItem(kinds.registry);
}

}  // namespace spinsight
