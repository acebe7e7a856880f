#pragma once
// What a World knows how to build: the component kinds, enums and records of templates and
// the loaders of asset types. Each module lists its own in one function, e.g.
//
//   void RegisterUiKinds(engine::Kinds& kinds) {
//     SpinsightRegisterKind_UiButton(kinds.registry);      // SPINSIGHT_REGISTER_KIND_AS in button.cpp
//     SpinsightRegisterAssetLoader_Font(kinds.loaders);    // SPINSIGHT_REGISTER_ASSET_LOADER
//   }
//
// A Kinds is filled once and then only read, so one may be shared by many Worlds and threads.
#include "engine/assets/registry.h"
#include "engine/assets/resource_loader.h"

namespace engine {

struct Kinds {
  Registry registry;
  AssetLoaderTable loaders;
};

// Each engine folder's list, defined in its <folder>_kinds.cpp.
void RegisterTimeKinds(Kinds& kinds);
void RegisterRenderKinds(Kinds& kinds);
void RegisterUiKinds(Kinds& kinds);
void RegisterPhysicsKinds(Kinds& kinds);
void RegisterAudioKinds(Kinds& kinds);
void RegisterVideoKinds(Kinds& kinds);
void RegisterAnimKinds(Kinds& kinds);

}  // namespace engine
