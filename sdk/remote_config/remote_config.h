#pragma once
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/service_task.h"

namespace sdk {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Throttled, Error };

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  // Wall-clock time until which fetches are refused (meaningful when throttled).
  std::chrono::system_clock::time_point throttledEndTime{};
  // Wall-clock time of the last successful fetch; the epoch when there was none.
  std::chrono::system_clock::time_point fetchTime{};
};

// The remote configuration service: defaults, fetched values waiting to be made active, and
// the active values. A value is the active one, else the default, else "".
class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;

  virtual ServiceTask<> SetDefaultsAsync(std::map<std::string, std::string> defaults) = 0;
  // Asks the source unless the last successful fetch is younger than cacheExpiry. Fails
  // (faulted) when the source cannot be read or throttles the call.
  virtual ServiceTask<> FetchAsync(std::chrono::seconds cacheExpiry) = 0;
  // Makes the fetched values the active ones; the result says whether anything changed.
  virtual ServiceTask<bool> ActivateAsync() = 0;

  // The keys of the defaults and the active values, sorted.
  [[nodiscard]] virtual std::vector<std::string> Keys() const = 0;
  [[nodiscard]] virtual std::string GetString(std::string_view key) const = 0;
  [[nodiscard]] virtual ConfigInfo Info() const = 0;
};

}  // namespace sdk
