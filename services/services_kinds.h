#pragma once
#include "engine/assets/kinds.h"

namespace spinsight {

// The services/ folder's list (services_kinds.cpp).
void RegisterServicesKinds(engine::Kinds& kinds);

}  // namespace spinsight
