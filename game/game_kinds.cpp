/*
 * Fills one Kinds object from the separate registration lists and hands every caller the same
 * finished, const object.
 */
#include "game/game_kinds.h"

#include "engine/world/engine_kinds.h"
#include "services/services_kinds.h"

namespace spinsight {

void RegisterGameKinds(engine::Kinds& kinds) {
  engine::RegisterEngineKinds(kinds);
  spinsight::RegisterServicesKinds(kinds);
  spinsight::RegisterPuzzleKinds(kinds);
  spinsight::RegisterHintKinds(kinds);
  spinsight::RegisterUiKinds(kinds);
  spinsight::RegisterAudioKinds(kinds);
  spinsight::RegisterGameFolderKinds(kinds);
}

std::shared_ptr<const engine::Kinds> GameKinds() {
  // The function-local static is initialised once even if several threads make the first call; the
  // others wait until it is complete.
  static const std::shared_ptr<const engine::Kinds> kinds = [] {
    auto k = std::make_shared<engine::Kinds>();
    RegisterGameKinds(*k);
    return std::shared_ptr<const engine::Kinds>(std::move(k));
  }();
  return kinds;
}

}  // namespace spinsight
