#pragma once
#include <functional>
#include <string_view>

#include "sdk/service_task.h"

namespace sdk {

// The social network's SDK, used for its app-launch report only.
class Social {
 public:
  virtual ~Social() = default;
  [[nodiscard]] virtual bool IsInitialized() const = 0;
  // Both handlers run from a later frame: onInitComplete once, onHideGame when the game is
  // hidden (true) or shown again (false).
  virtual void Init(std::function<void()> onInitComplete,
                    std::function<void(bool isGameHidden)> onHideGame) = 0;
  // The app-launch report; ignored (logged) before initialisation.
  virtual void ActivateApp() = 0;
  [[nodiscard]] virtual int LaunchReportCount() const = 0;
};

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

[[nodiscard]] std::string_view DependencyStatusName(DependencyStatus status) noexcept;

// The services SDK's check that what it needs is present.
class DependencyCheck {
 public:
  virtual ~DependencyCheck() = default;
  virtual ServiceTask<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
};

}  // namespace sdk
