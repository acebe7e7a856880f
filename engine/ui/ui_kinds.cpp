// The engine/ui/ folder's kinds, enums, records and asset loaders: its one registration list.
#include "engine/assets/kinds.h"

namespace engine {
// These are declared by hand rather than through a header, so each name and parameter type must
// match the definition in the file named beside it. A mismatch still compiles here and shows up
// only as an unresolved symbol at link time.
void SpinsightRegisterKind_Button(::engine::Registry&);  // engine/ui/button.cpp
void SpinsightRegisterKind_Canvas(::engine::Registry&);  // engine/ui/canvas.cpp
void SpinsightRegisterKind_CanvasGroup(::engine::Registry&);  // engine/ui/canvas_group.cpp
// The list keeps an enum or a record ahead of the kind from the same source file, as
// CanvasScalerMode comes before CanvasScaler and UiRect before RawImage.
void SpinsightRegisterEnum_CanvasScalerMode(::engine::Registry&);  // engine/ui/canvas_scaler.cpp
void SpinsightRegisterKind_CanvasScaler(::engine::Registry&);  // engine/ui/canvas_scaler.cpp
void SpinsightRegisterKind_EventSystem(::engine::Registry&);  // engine/ui/event_system.cpp
void SpinsightRegisterAssetLoader_Font(::engine::AssetLoaderTable&);  // engine/ui/font_loader.cpp
void SpinsightRegisterKind_Graphic(::engine::Registry&);  // engine/ui/graphic.cpp
void SpinsightRegisterKind_Image(::engine::Registry&);  // engine/ui/image.cpp
void SpinsightRegisterKind_ParticleBurst(::engine::Registry&);  // engine/ui/particle_burst.cpp
void SpinsightRegisterRecord_UiRect(::engine::Registry&);  // engine/ui/raw_image.cpp
void SpinsightRegisterKind_RawImage(::engine::Registry&);  // engine/ui/raw_image.cpp
void SpinsightRegisterKind_RectMask(::engine::Registry&);  // engine/ui/rect_mask.cpp
void SpinsightRegisterKind_RectTransform(::engine::Registry&);  // engine/ui/rect_transform.cpp
void SpinsightRegisterKind_ScrollCellView(::engine::Registry&);  // engine/ui/scroll_cell_view.cpp
void SpinsightRegisterEnum_ScrollListDirection(::engine::Registry&);  // engine/ui/scroll_list_view.cpp
void SpinsightRegisterKind_ScrollListView(::engine::Registry&);  // engine/ui/scroll_list_view.cpp
// One source file may feed both tables: scroll_list_view.cpp puts its enum and its kind in the
// registry, and this loader in the loader table.
void SpinsightRegisterAssetLoader_Template(::engine::AssetLoaderTable&);  // engine/ui/scroll_list_view.cpp
void SpinsightRegisterEnum_TextAlignment(::engine::Registry&);  // engine/ui/text.cpp
void SpinsightRegisterKind_Text(::engine::Registry&);  // engine/ui/text.cpp
}  // namespace engine

namespace engine {

// A new kind needs two edits, a declaration above and a call here. With the declaration alone the
// program still builds, but this list leaves the kind unregistered. Calling each function by name
// also gives the linker a reference to resolve, so an object file in a static library is pulled in
// even when nothing else uses it. RegisterEngineKinds runs this list after the render kinds and
// before the physics ones.
void RegisterUiKinds(engine::Kinds& kinds) {
  ::engine::SpinsightRegisterKind_Button(kinds.registry);
  ::engine::SpinsightRegisterKind_Canvas(kinds.registry);
  ::engine::SpinsightRegisterKind_CanvasGroup(kinds.registry);
  ::engine::SpinsightRegisterEnum_CanvasScalerMode(kinds.registry);
  ::engine::SpinsightRegisterKind_CanvasScaler(kinds.registry);
  ::engine::SpinsightRegisterKind_EventSystem(kinds.registry);
  ::engine::SpinsightRegisterAssetLoader_Font(kinds.loaders);
  ::engine::SpinsightRegisterKind_Graphic(kinds.registry);
  ::engine::SpinsightRegisterKind_Image(kinds.registry);
  ::engine::SpinsightRegisterKind_ParticleBurst(kinds.registry);
  ::engine::SpinsightRegisterRecord_UiRect(kinds.registry);
  ::engine::SpinsightRegisterKind_RawImage(kinds.registry);
  ::engine::SpinsightRegisterKind_RectMask(kinds.registry);
  ::engine::SpinsightRegisterKind_RectTransform(kinds.registry);
  ::engine::SpinsightRegisterKind_ScrollCellView(kinds.registry);
  ::engine::SpinsightRegisterEnum_ScrollListDirection(kinds.registry);
  ::engine::SpinsightRegisterKind_ScrollListView(kinds.registry);
  ::engine::SpinsightRegisterAssetLoader_Template(kinds.loaders);
  ::engine::SpinsightRegisterEnum_TextAlignment(kinds.registry);
  ::engine::SpinsightRegisterKind_Text(kinds.registry);
}

}  // namespace engine
