#include <emscripten.h>

#include "engine/platform/reachability.h"

// The browser's own idea of being online; it cannot tell a carrier from a local network.
EM_JS(int, IsBrowserOnline, (), { return navigator.onLine ? 1 : 0; });

namespace engine {

NetworkReachability Reachability::Current() const {
  const int forced = override_.load();
  if (forced >= 0)
    return forced ? NetworkReachability::ReachableViaLocalArea : NetworkReachability::NotReachable;
  return IsBrowserOnline() ? NetworkReachability::ReachableViaLocalArea : NetworkReachability::NotReachable;
}

void Reachability::SetOverride(std::optional<bool> isReachable) {
  override_.store(isReachable ? (*isReachable ? 1 : 0) : -1);
}

}  // namespace engine
