#pragma once
#include <memory>

#include "engine/assets/kinds.h"

namespace engine {

// Every engine folder's list, in one call.
void RegisterEngineKinds(Kinds& kinds);

// The engine's kinds alone, built on first use and shared read-only: what a World knows
// unless it is given more (World::UseKinds).
[[nodiscard]] std::shared_ptr<const Kinds> EngineKinds();

}  // namespace engine
