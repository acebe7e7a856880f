#pragma once
#include <atomic>
#include <optional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

// Whether any network is up: an interface other than loopback that is up and has an
// address. One per World; automation runs override it with `set network 0|1`.
class Reachability {
 public:
  [[nodiscard]] NetworkReachability Current() const;
  [[nodiscard]] bool IsReachable() const { return Current() != NetworkReachability::NotReachable; }
  // Null restores the real check.
  void SetOverride(std::optional<bool> isReachable);

 private:
  std::atomic<int> override_{-1};  // -1: none; 0 or 1 otherwise
};

}  // namespace engine
