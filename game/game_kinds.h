#pragma once
#include <memory>

#include "engine/assets/kinds.h"

namespace spinsight {

// Each game folder's list, defined in its <folder>_kinds.cpp.
void RegisterPuzzleKinds(engine::Kinds& kinds);
void RegisterHintKinds(engine::Kinds& kinds);
void RegisterUiKinds(engine::Kinds& kinds);
void RegisterAudioKinds(engine::Kinds& kinds);
void RegisterGameFolderKinds(engine::Kinds& kinds);

// The engine's lists, the services' and every game folder's: all a game template may name.
void RegisterGameKinds(engine::Kinds& kinds);

// RegisterGameKinds, built on first use and shared read-only by every World of the game.
[[nodiscard]] std::shared_ptr<const engine::Kinds> GameKinds();

}  // namespace spinsight
