#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "sdk/service_task.h"
#include "sdk/social/social.h"
#include "services/action_queue.h"

namespace sdk {
class Messaging;
struct PushMessage;
}  // namespace sdk

namespace spinsight {

// Fetches the remote configuration once at start and applies "adduration" (the interstitial
// spacing) and "ad_inhouse" (the cross-promotion list); once the services' dependencies are
// available, subscribes to the push topic and logs the messages that arrive.
class ServiceControl : public engine::Component {
  SPINSIGHT_KIND(ServiceControl, engine::Component)
 public:
  ServiceControl();
  ~ServiceControl() override;

  static inline thread_local ServiceControl* mInstance = nullptr;
  sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;
  // The push topic, the game's package identifier; the setting "ServiceControl.topic" wins.
  std::string topic;
  ActionQueue ExecuteOnMainThread;

  [[nodiscard]] static ServiceControl* Instance() noexcept { return mInstance; }

  void FetchData();
  void FetchComplete(const sdk::ServiceTask<>& fetchTask);
  // True only when the task completed without fault or cancellation.
  bool LogTaskCompletion(const sdk::ServiceTask<>& task, std::string_view operation);
  virtual void OnMessageReceived(const sdk::Messaging* sender, const sdk::PushMessage& e);
  virtual void OnTokenReceived(const sdk::Messaging* sender, const std::string& token);
  void InitializeMessaging();

  // "45" and " -3 " are whole numbers; "45s", "4.5" and "" are not.
  [[nodiscard]] static bool ParseWholeNumber(std::string_view text, int& value);
  // How the throttle end time is written: UTC, "YYYY-MM-DD hh:mm:ss UTC".
  [[nodiscard]] static std::string DateTimeText(std::chrono::system_clock::time_point time);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  void ApplyPass();

  // Continuations of service tasks check it, since they may outlive this component.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int messageHandlerId_ = 0;
  int tokenHandlerId_ = 0;
  bool isDuplicate_ = false;
};

}  // namespace spinsight
