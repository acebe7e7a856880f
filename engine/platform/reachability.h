#pragma once
#include <optional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

// Whether any network is up: an interface other than loopback that is up and has an
// address. Automation runs override it with `set network 0|1`.
class Reachability {
 public:
  Reachability() = delete;
  [[nodiscard]] static NetworkReachability Current();
  [[nodiscard]] static bool IsReachable() { return Current() != NetworkReachability::NotReachable; }
  // Nothing restores the real check.
  static void SetOverride(std::optional<bool> isReachable);
};

}  // namespace engine
