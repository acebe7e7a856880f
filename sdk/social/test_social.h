#pragma once
#include <memory>
#include <string>

#include "sdk/pollable.h"
#include "sdk/social/social.h"

namespace engine {
struct EngineContext;
}

namespace sdk {

// The social SDK stand-in. Setting `social.initialized_at_start` (false) makes it start
// initialised, so that the app-launch report goes out at once.
class TestSocial final : public Social, public Pollable {
 public:
  explicit TestSocial(engine::EngineContext& context);
  [[nodiscard]] bool IsInitialized() const override { return isInitialized_; }
  void Init(std::function<void()> onInitComplete,
            std::function<void(bool isGameHidden)> onHideGame) override;
  void ActivateApp() override;
  [[nodiscard]] int LaunchReportCount() const override { return launchReports_; }
  void Poll(double now) override;
  // What the platform does when the game goes to the background or comes back.
  void SetGameHidden(bool isHidden);

 private:
  engine::EngineContext& context_;
  std::function<void()> onInitComplete_;
  std::function<void(bool)> onHideGame_;
  bool isInitialized_ = false;
  bool isInitPending_ = false;
  int launchReports_ = 0;
};

// Answers with the setting `services.dependency_status` ("Available", or another status name
// such as "UnavailableMissing") on the next frame.
class TestDependencyCheck final : public DependencyCheck {
 public:
  TestDependencyCheck(engine::EngineContext& context, std::weak_ptr<Dispatcher> dispatcher);
  ServiceTask<DependencyStatus> CheckAndFixDependenciesAsync() override;

 private:
  engine::EngineContext& context_;
  std::weak_ptr<Dispatcher> dispatcher_;
};

}  // namespace sdk
