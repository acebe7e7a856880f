/*
 * Walks the system's interfaces and reports the best link found, unless an override answers first.
 */
#include "engine/platform/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <string_view>


namespace engine {

namespace {

// Matches by prefix, so "wwan0" and "ppp1" are carriers, while a name outside the list, such as
// "eth0", counts as local area.
bool IsCarrierName(std::string_view name) {
  for (std::string_view prefix : {"wwan", "ppp", "rmnet", "usb"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

}  // namespace

NetworkReachability Reachability::Current() const {
  const int forced = override_.load();
  if (forced >= 0)
    return forced ? NetworkReachability::ReachableViaLocalArea : NetworkReachability::NotReachable;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability result = NetworkReachability::NotReachable;
  for (const ifaddrs* it = list; it; it = it->ifa_next) {
    // An interface can appear once per address, and ifa_addr may be null for one that has none.
    if (!it->ifa_addr || !it->ifa_name) continue;
    const int family = it->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = it->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    if (IsCarrierName(it->ifa_name)) {
      // A carrier only fills an empty result, so a local-area link wins whichever comes first.
      if (result == NetworkReachability::NotReachable)
        result = NetworkReachability::ReachableViaCarrier;
    } else {
      result = NetworkReachability::ReachableViaLocalArea;
    }
  }
  freeifaddrs(list);
  return result;
}

void Reachability::SetOverride(std::optional<bool> isReachable) {
  override_.store(isReachable ? (*isReachable ? 1 : 0) : -1);
}

}  // namespace engine
