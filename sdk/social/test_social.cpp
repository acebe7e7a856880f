/*
 * Simulates the social SDK and the dependency check from settings alone. Initialisation takes two
 * steps: Init() stores the handlers and marks a request, and the next Poll() completes it and
 * calls back. Launch reports made before that are logged and not counted.
 */
#include "sdk/social/test_social.h"

#include <array>
#include <utility>

#include "engine/core/context.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"

namespace sdk {

namespace {

// Read in both directions: status to name, and setting text to status. The text must match
// exactly, case included, so the update-required status is selected by "UnavailableUpdaterequired"
// with a small r.
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kStatusNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

void Info(engine::EngineContext& context, const std::string& line) {
  if (context.log) context.log->Info(line);
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) noexcept {
  for (const auto& [s, name] : kStatusNames)
    if (s == status) return name;
  return "UnavailableOther";
}

TestSocial::TestSocial(engine::EngineContext& context) : context_(context) {
  isInitialized_ =
      context.settings && context.settings->GetBool("social.initialized_at_start", false);
}

void TestSocial::Init(std::function<void()> onInitComplete,
                      std::function<void(bool isGameHidden)> onHideGame) {
  onInitComplete_ = std::move(onInitComplete);
  onHideGame_ = std::move(onHideGame);
  // An instance that started initialised raises no request, so Poll() does not call onInitComplete
  // for it. Calling Init() again before the poll replaces the handlers and still gives one
  // completion.
  if (!isInitialized_) isInitPending_ = true;
}

void TestSocial::ActivateApp() {
  if (!isInitialized_) {
    Info(context_, "Social: app launch report ignored before initialisation");
    return;
  }
  ++launchReports_;
  Info(context_, "Social: app launch reported");
}

void TestSocial::Poll(double /*now*/) {
  if (!isInitPending_) return;
  // Both flags change before the handler runs, so the handler can already call ActivateApp() and
  // have the report counted.
  isInitPending_ = false;
  isInitialized_ = true;
  Info(context_, "Social: initialised");
  if (onInitComplete_) onInitComplete_();
}

void TestSocial::SetGameHidden(bool isHidden) {
  if (onHideGame_) onHideGame_(isHidden);
}

TestDependencyCheck::TestDependencyCheck(engine::EngineContext& context,
                                         std::weak_ptr<Dispatcher> dispatcher)
    : context_(context), dispatcher_(std::move(dispatcher)) {}

ServiceTask<DependencyStatus> TestDependencyCheck::CheckAndFixDependenciesAsync() {
  auto task = ServiceTask<DependencyStatus>::Start(dispatcher_);
  const std::string wanted = context_.settings
                                 ? context_.settings->GetString("services.dependency_status",
                                                                "Available")
                                 : std::string("Available");
  // The result for text that matches no table entry; "available" in lower case, for example, ends
  // up here.
  DependencyStatus status = DependencyStatus::UnavailableOther;
  for (const auto& [s, name] : kStatusNames)
    if (name == wanted) status = s;
  // The task has ended before the caller sees it. A continuation attached afterwards is posted to
  // the dispatcher, so it still runs later and not inside the attaching call.
  task.SetResult(status);
  return task;
}

}  // namespace sdk
