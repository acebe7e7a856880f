/*
 * Fetches the remote configuration, applies two of its keys, and sets up push messaging once the
 * dependency check succeeds. Start launches both chains, and neither waits for the other. A
 * successful fetch queues ApplyPass, which Update later runs to set the interstitial interval and
 * hand the promotion list to QUcrossinstall. The task callbacks hold a weak reference to alive_,
 * which OnDestroyed resets, so an answer that arrives late returns before it touches the
 * component.
 */
#include "services/service_control.h"

#include <cctype>
#include <charconv>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "sdk/messaging/messaging.h"
#include "sdk/remote_config/remote_config.h"
#include "sdk/services.h"
#include "services/global_variable.h"
#include "services/qu_crossinstall.h"

namespace spinsight {

namespace {
constexpr const char* kKeyAdDuration = "adduration";
constexpr const char* kKeyAdInhouse = "ad_inhouse";
}  // namespace

ServiceControl::ServiceControl() = default;
ServiceControl::~ServiceControl() = default;

// Writes value only on success. " 15 " and "+15" give 15, while an empty text, "1.5" and "++5" are
// refused.
bool ServiceControl::ParseWholeNumber(std::string_view text, int& value) {
  // The cast is needed because isspace is undefined for a negative char.
  auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  int parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

// gmtime_r fills the local struct, unlike gmtime, which uses shared storage. With a four-digit
// year the text takes 23 characters and a terminator, which fits the buffer.
std::string ServiceControl::DateTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char buffer[40] = {};
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return buffer;
}

void ServiceControl::Start() {
  // A duplicate returns before any request goes out, so it neither fetches the configuration nor
  // subscribes to the topic.
  if (mInstance && mInstance != this) {
    isDuplicate_ = true;
    GetNode()->Destroy();
    return;
  }
  mInstance = this;
  // The authored topic is the fallback of this lookup. It must be settled before the dependency
  // check, whose callback leads to the subscription.
  topic = Context().settings->GetString("ServiceControl.topic", topic);
  FetchData();
  std::weak_ptr<bool> alive = alive_;
  sdk::Services::Of(*this).Dependencies().CheckAndFixDependenciesAsync().ContinueWith(
      [this, alive](const sdk::ServiceTask<sdk::DependencyStatus>& task) {
        if (alive.expired()) return;
        // Result is read only from a task that succeeded; a canceled or failed check counts as
        // UnavailableOther and ends in the error log.
        dependencyStatus = task.IsCompletedSuccessfully() ? task.Result()
                                                          : sdk::DependencyStatus::UnavailableOther;
        if (dependencyStatus == sdk::DependencyStatus::Available)
          InitializeMessaging();
        else
          Context().log->Error("Could not resolve all service dependencies: " +
                std::string(sdk::DependencyStatusName(dependencyStatus)));
      });
}

void ServiceControl::Update() { ExecuteOnMainThread.Drain(); }

void ServiceControl::OnDestroyed() {
  // Reset first, so that task callbacks arriving from now on find the weak reference expired.
  alive_.reset();
  if (mInstance == this) mInstance = nullptr;
  sdk::Services* services = GetScene() ? sdk::Services::Find(*GetScene()) : nullptr;
  if (!services) return;
  // The two handlers capture this without the weak check, so they have to be removed before the
  // component goes. An ID of 0 stands for no handler, as when messaging was never set up.
  if (messageHandlerId_) services->GetMessaging().RemoveMessageHandler(messageHandlerId_);
  if (tokenHandlerId_) services->GetMessaging().RemoveTokenHandler(tokenHandlerId_);
  messageHandlerId_ = tokenHandlerId_ = 0;
}

// The fetch is started inside the continuation of the defaults task, so the defaults are dealt
// with before fetched values can arrive.
void ServiceControl::FetchData() {
  std::map<std::string, std::string> defaults{{kKeyAdDuration, ""}, {kKeyAdInhouse, ""}};
  Context().log->Info("Fetching data...");
  sdk::RemoteConfig& config = sdk::Services::Of(*this).Config();
  std::weak_ptr<bool> alive = alive_;
  config.SetDefaultsAsync(std::move(defaults))
      .ContinueWithOnMainThread([this, alive](const sdk::ServiceTask<>&) {
        if (alive.expired()) return;
        sdk::Services::Of(*this).Config().FetchAsync(std::chrono::seconds(0))
            .ContinueWithOnMainThread([this, alive](const sdk::ServiceTask<>& fetchTask) {
              if (!alive.expired()) FetchComplete(fetchTask);
            });
      });
}

// The state of the task is only logged; the last fetch status kept by the configuration decides
// whether the values are applied.
void ServiceControl::FetchComplete(const sdk::ServiceTask<>& fetchTask) {
  if (fetchTask.IsCanceled())
    Context().log->Info("Fetch canceled.");
  else if (fetchTask.IsFaulted())
    Context().log->Info("Fetch encountered an error.");
  else if (fetchTask.IsCompleted())
    Context().log->Info("Fetch completed successfully!");

  const sdk::ConfigInfo info = sdk::Services::Of(*this).Config().Info();
  switch (info.lastFetchStatus) {
    case sdk::LastFetchStatus::Success:
      // Applied from the queue and not here, so that the work happens in Update with the component
      // running.
      ExecuteOnMainThread.Enqueue([this] { ApplyPass(); });
      break;
    case sdk::LastFetchStatus::Failure:
      switch (info.lastFetchFailureReason) {
        case sdk::FetchFailureReason::Throttled:
          Context().log->Info("Fetch throttled until " + DateTimeText(info.throttledEndTime));
          break;
        case sdk::FetchFailureReason::Error:
          Context().log->Info("Fetch failed for unknown reason");
          break;
        case sdk::FetchFailureReason::None:
          break;
      }
      break;
    case sdk::LastFetchStatus::Pending:
      Context().log->Info("Latest Fetch call still pending.");
      break;
    default:
      Context().log->Info("default roi");
      break;
  }
}

// Walks the keys that the configuration reports. Keys other than the two known ones are logged and
// otherwise ignored.
void ServiceControl::ApplyPass() {
  sdk::RemoteConfig& config = sdk::Services::Of(*this).Config();
  // Not awaited: the values read below may still be the previously active ones.
  config.ActivateAsync();
  for (const std::string& key : config.Keys()) {
    Context().log->Info("key: " + key);
    if (key == kKeyAdDuration) {
      const std::string text = config.GetString(key);
      int seconds = 0;
      // With a text that is not a number, timerad keeps its former value and the pass ends,
      // leaving the keys after this one unapplied.
      if (!ParseWholeNumber(text, seconds)) {
        Context().log->Error("adduration: \"" + text + "\" is not a whole number of seconds");
        return;
      }
      // timerad is thread_local, so the new value is seen only by code on the thread that runs
      // this pass.
      GlobalVariable::timerad = static_cast<float>(seconds);
    } else if (key == kKeyAdInhouse) {
      std::string value = config.GetString(key);
      // The list is dropped if no QUcrossinstall exists at this moment; nothing here keeps it for
      // one created later.
      if (!value.empty() && QUcrossinstall::instance)
        QUcrossinstall::instance->InitCrossAds(std::move(value));
    }
  }
}

// Called only after the dependency check reports Available. The handlers are added before the
// subscription and permission requests go out, so a message or token that follows from them finds
// its handler in place.
void ServiceControl::InitializeMessaging() {
  sdk::Messaging& messaging = sdk::Services::Of(*this).GetMessaging();
  messaging.SetTokenRegistrationOnInitEnabled(false);
  messageHandlerId_ = messaging.AddMessageHandler(
      [this, &messaging](const sdk::PushMessage& message) { OnMessageReceived(&messaging, message); });
  tokenHandlerId_ = messaging.AddTokenHandler(
      [this, &messaging](const std::string& token) { OnTokenReceived(&messaging, token); });
  std::weak_ptr<bool> alive = alive_;
  messaging.SubscribeAsync(topic).ContinueWith([this, alive](const sdk::ServiceTask<>& task) {
    if (!alive.expired()) LogTaskCompletion(task, "SubscribeAsync");
  });
  Context().log->Info("Push messaging initialized");
  messaging.RequestPermissionAsync().ContinueWith([this, alive](const sdk::ServiceTask<>& task) {
    if (!alive.expired()) LogTaskCompletion(task, "RequestPermissionAsync");
  });
}

// True only for a task that completed without being canceled or failing. Those two states are
// tested first, so that reaching the last test can only mean success.
bool ServiceControl::LogTaskCompletion(const sdk::ServiceTask<>& task, std::string_view operation) {
  const std::string op(operation);
  if (task.IsCanceled()) {
    Context().log->Info(op + " canceled.");
    return false;
  }
  if (task.IsFaulted()) {
    Context().log->Info(op + " encounted an error.");
    for (const sdk::TaskError& error : task.Errors())
      Context().log->Info(error.isServiceError ? "Error." + error.errorCode + ": " + error.message : error.message);
    return false;
  }
  if (task.IsCompleted()) {
    Context().log->Info(op + " completed");
    return true;
  }
  return false;
}

// Only logs the message. The notification and the link are optional and must be tested before they
// are dereferenced.
void ServiceControl::OnMessageReceived(const sdk::Messaging* /*sender*/,
                                       const sdk::PushMessage& e) {
  Context().log->Info("Received a new message");
  if (e.notification) {
    Context().log->Info("title: " + e.notification->title);
    Context().log->Info("body: " + e.notification->body);
  }
  if (!e.from.empty()) Context().log->Info("from: " + e.from);
  if (e.link) Context().log->Info("link: " + *e.link);
  if (!e.data.empty()) {
    Context().log->Info("data:");
    for (const auto& [key, value] : e.data) Context().log->Info("  " + key + ": " + value);
  }
}

void ServiceControl::OnTokenReceived(const sdk::Messaging* /*sender*/,
                                     const std::string& /*token*/) {
  // The token is a secret of the device: it never reaches the log.
  Context().log->Info("Received a push registration token");
}

// Only topic can be authored; Start may still replace it from the settings.
SPINSIGHT_REGISTER_KIND(ServiceControl) { kind.Field("topic", &ServiceControl::topic); }

}  // namespace spinsight
