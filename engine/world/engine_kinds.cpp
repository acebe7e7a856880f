/*
 * Runs the engine folders' registration lists on one Kinds, and keeps a shared instance holding
 * just those.
 */
#include "engine/world/engine_kinds.h"

namespace engine {

void RegisterEngineKinds(Kinds& kinds) {
  RegisterTimeKinds(kinds);
  RegisterRenderKinds(kinds);
  RegisterUiKinds(kinds);
  RegisterPhysicsKinds(kinds);
  RegisterAudioKinds(kinds);
  RegisterVideoKinds(kinds);
  RegisterAnimKinds(kinds);
}

std::shared_ptr<const Kinds> EngineKinds() {
  // The static's initialiser runs once, even when several threads arrive together.
  static const std::shared_ptr<const Kinds> kinds = [] {
    auto k = std::make_shared<Kinds>();
    RegisterEngineKinds(*k);
    return std::shared_ptr<const Kinds>(std::move(k));
  }();
  return kinds;
}

}  // namespace engine
