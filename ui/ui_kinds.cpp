// The ui/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "game/game_kinds.h"

namespace spinsight {
// Hands one shared registry to a registration function for each component kind of the folder, so
// that their fields and operations can be reached by name. The functions are declared here by hand
// instead of through headers, and each trailing path names the source file that holds the body.
// RegisterUiKinds then calls them one by one. A new kind needs both a declaration and a call: a
// call whose body is not linked in fails at link time, while a forgotten call gives no error here.
void SpinsightRegisterKind_BaseButton(::engine::Registry&);  // ui/base_button.cpp
void SpinsightRegisterKind_ButtonRow(::engine::Registry&);  // ui/button_row.cpp
void SpinsightRegisterKind_CrossAdsCellView(::engine::Registry&);  // ui/cross_ads_cell_view.cpp
void SpinsightRegisterKind_EndingScreen(::engine::Registry&);  // ui/ending_screen.cpp
void SpinsightRegisterKind_FocusRing(::engine::Registry&);  // ui/focus_ring.cpp
void SpinsightRegisterKind_GamePlay(::engine::Registry&);  // ui/game_play.cpp
void SpinsightRegisterKind_InputManager(::engine::Registry&);  // ui/input_manager.cpp
void SpinsightRegisterKind_LevelCellView(::engine::Registry&);  // ui/level_cell_view.cpp
void SpinsightRegisterKind_LevelRowCellView(::engine::Registry&);  // ui/level_row_cell_view.cpp
void SpinsightRegisterKind_ListLevel(::engine::Registry&);  // ui/list_level.cpp
void SpinsightRegisterKind_LosePopup(::engine::Registry&);  // ui/lose_popup.cpp
void SpinsightRegisterKind_MotionSwitch(::engine::Registry&);  // ui/motion_switch.cpp
void SpinsightRegisterKind_Notice(::engine::Registry&);  // ui/notice.cpp
void SpinsightRegisterKind_RateController(::engine::Registry&);  // ui/rate_controller.cpp
void SpinsightRegisterKind_RatePopup(::engine::Registry&);  // ui/rate_popup.cpp
void SpinsightRegisterKind_ScaleScreen(::engine::Registry&);  // ui/scale_screen.cpp
void SpinsightRegisterKind_UIController(::engine::Registry&);  // ui/ui_controller.cpp
// The body comes from the SPINSIGHT_REGISTER_KIND block at the end of that file, which ties
// strings such as "container" and "OnOpen" to members of WinPopup.
void SpinsightRegisterKind_WinPopup(::engine::Registry&);  // ui/win_popup.cpp
}  // namespace spinsight

namespace spinsight {

// Plain calls, not static initialisers, fix the moment and the order of registration. They also
// refer to each function by symbol, so a linker taking these objects from a static library cannot
// drop them as unused.
void RegisterUiKinds(engine::Kinds& kinds) {
  ::spinsight::SpinsightRegisterKind_BaseButton(kinds.registry);
  ::spinsight::SpinsightRegisterKind_ButtonRow(kinds.registry);
  ::spinsight::SpinsightRegisterKind_CrossAdsCellView(kinds.registry);
  ::spinsight::SpinsightRegisterKind_EndingScreen(kinds.registry);
  ::spinsight::SpinsightRegisterKind_FocusRing(kinds.registry);
  ::spinsight::SpinsightRegisterKind_GamePlay(kinds.registry);
  ::spinsight::SpinsightRegisterKind_InputManager(kinds.registry);
  ::spinsight::SpinsightRegisterKind_LevelCellView(kinds.registry);
  ::spinsight::SpinsightRegisterKind_LevelRowCellView(kinds.registry);
  ::spinsight::SpinsightRegisterKind_ListLevel(kinds.registry);
  ::spinsight::SpinsightRegisterKind_LosePopup(kinds.registry);
  ::spinsight::SpinsightRegisterKind_MotionSwitch(kinds.registry);
  ::spinsight::SpinsightRegisterKind_Notice(kinds.registry);
  ::spinsight::SpinsightRegisterKind_RateController(kinds.registry);
  ::spinsight::SpinsightRegisterKind_RatePopup(kinds.registry);
  ::spinsight::SpinsightRegisterKind_ScaleScreen(kinds.registry);
  ::spinsight::SpinsightRegisterKind_UIController(kinds.registry);
  ::spinsight::SpinsightRegisterKind_WinPopup(kinds.registry);
}

}  // namespace spinsight
