/*
 * Builds the set of outside services for a scene and drives it once a frame. The first Of() call
 * adds a child node to the scene root, and the component on it owns the set and passes frame
 * updates and pauses on. Update() polls the services before it runs the dispatcher, so a task that
 * ends during a poll has its continuations delivered in the same frame. The services can be
 * swapped through setters, so features of one implementation are reached by dynamic_cast.
 */
#include "sdk/services.h"

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/automation.h"
#include "engine/platform/data_folder.h"
#include "engine/time/clock.h"
#include "sdk/ads/test_ad_network.h"
#include "sdk/analytics/sqlite_analytics.h"
#include "sdk/messaging/inbox_messaging.h"
#include "sdk/remote_config/http_remote_config.h"
#include "sdk/social/test_social.h"

namespace sdk {

namespace {

constexpr const char* kHostName = "SdkServices";

// Keeps the services of its scene and runs them each frame.
class ServicesHost final : public engine::Component {
 public:
  std::unique_ptr<Services> services;

 protected:
  void Update() override {
    if (services) services->Update();
  }
  // Only TestSocial takes the hidden state from here; with another Social installed the cast gives
  // null and the pause is not forwarded.
  void OnPause(bool paused) override {
    if (services)
      if (auto* social = dynamic_cast<TestSocial*>(&services->GetSocial()))
        social->SetGameHidden(paused);
  }
};

ServicesHost* HostOf(const engine::Scene& scene) {
  engine::Node* node = scene.Root()->Find(kHostName);
  return node ? node->GetComponent<ServicesHost>() : nullptr;
}


// Polling is optional: a service that does not also derive from Pollable is skipped, as is a null
// pointer.
template <class T>
void Poll(T* service, double now) {
  if (auto* pollable = dynamic_cast<Pollable*>(service)) pollable->Poll(now);
}


}  // namespace

// Looks the services up with Find(), so taking a dump never creates them; a scene without services
// yields JSON null.
nlohmann::json Services::AutomationState(engine::Scene& scene) {
  Services* services = Services::Find(scene);
  if (!services) return nullptr;
  nlohmann::json j;
  AdNetwork& ads = services->Ads();
  j["initialized"] = ads.IsInitialized();
  j["fullScreen"] = ads.IsShowingFullScreen();
  if (auto* test = dynamic_cast<TestAdNetwork*>(&ads)) {
    // Indexed by the numeric value of the ad format, so the order here must follow that enum.
    static constexpr const char* kNames[] = {"interstitial", "rewarded", "appOpen", "banner"};
    if (auto format = test->ShowingFormat()) j["showing"] = kNames[static_cast<int>(*format)];
    j["debugger"] = test->IsDebuggerShowing();
  }
  return j;
}

void Services::AddAutomation(engine::Automation& automation) {
  automation.AddDumpField("ads", &Services::AutomationState);
  TestAdNetwork::AddControls(automation);
}

Services::Services(engine::EngineContext& context, engine::Node* overlayParent)
    : context_(context), dispatcher_(std::make_shared<Dispatcher>()) {
  ads_ = std::make_unique<TestAdNetwork>(context, overlayParent);
  // Stays empty without a usable data folder; the analytics object is created either way, so
  // GetAnalytics() has something to return.
  std::filesystem::path analyticsFile;
  if (context.dataFolder && context.dataFolder->IsUsable())
    analyticsFile = context.dataFolder->Path("analytics.db");
  analytics_ = std::make_unique<SqliteAnalytics>(analyticsFile, context.log, context.clock);
  config_ = std::make_unique<HttpRemoteConfig>(context, dispatcher_);
  messaging_ = std::make_unique<InboxMessaging>(context, dispatcher_);
  social_ = std::make_unique<TestSocial>(context);
  dependencies_ = std::make_unique<TestDependencyCheck>(context, dispatcher_);
}

// Defined here because the header only forward-declares the service types, and unique_ptr needs
// them complete to delete them.
Services::~Services() = default;

Services& Services::Of(engine::Scene& scene) {
  if (ServicesHost* host = HostOf(scene); host && host->services) return *host->services;
  engine::Node* node = scene.Root()->CreateChild(kHostName);
  auto* host = node->AddComponent<ServicesHost>();
  host->services = std::make_unique<Services>(scene.Context(), node);
  return *host->services;
}

Services& Services::Of(const engine::Component& component) { return Of(*component.GetScene()); }

Services* Services::Find(const engine::Scene& scene) {
  ServicesHost* host = HostOf(scene);
  return host ? host->services.get() : nullptr;
}

// A null argument is ignored here and in the setters below, which keeps the accessors' dereference
// valid. The replaced service is destroyed at once, so references obtained earlier must not be
// used afterwards.
void Services::SetAds(std::unique_ptr<AdNetwork> ads) {
  if (ads) ads_ = std::move(ads);
}
void Services::SetAnalytics(std::unique_ptr<Analytics> analytics) {
  if (analytics) analytics_ = std::move(analytics);
}
void Services::SetConfig(std::unique_ptr<RemoteConfig> config) {
  if (config) config_ = std::move(config);
}
void Services::SetMessaging(std::unique_ptr<Messaging> messaging) {
  if (messaging) messaging_ = std::move(messaging);
}
void Services::SetSocial(std::unique_ptr<Social> social) {
  if (social) social_ = std::move(social);
}
void Services::SetDependencies(std::unique_ptr<DependencyCheck> dependencies) {
  if (dependencies) dependencies_ = std::move(dependencies);
}

void Services::Update() {
  const double now = context_.clock ? context_.clock->TimeExact() : 0.0;
  Poll(social_.get(), now);
  Poll(config_.get(), now);
  Poll(messaging_.get(), now);
  Poll(ads_.get(), now);
  dispatcher_->RunPending();
}

}  // namespace sdk
