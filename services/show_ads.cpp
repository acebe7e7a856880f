/*
 * Runs the ads from start-up to payout as one live component. Created claims the instance and
 * reads the ad unit ids, Start initialises the network, and the network's initialised handler then
 * installs the callbacks and begins the loads. Requests for full-screen ads and the outcomes of
 * rewarded videos go through ExecuteOnMainThread and take effect when Update drains it.
 * Interstitials are held back by timeCallShowInter, which rewarded requests, rewards and closed
 * interstitials all move forward. Failed interstitial and rewarded loads schedule their own retry,
 * and a successful load resets that format's counter.
 */
#include "services/show_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/time/clock.h"
#include "game/task_util.h"
#include "sdk/ads/ad_network.h"
#include "sdk/analytics/analytics.h"
#include "sdk/services.h"
#include "sdk/social/social.h"
#include "services/global_variable.h"
#include "services/qk_ad_settings.h"

namespace spinsight {

using sdk::AdFormat;

// The clamp bounds the wait at both ends: attempt 3 gives 8 s, attempt 6 gives 64 s, attempt 20
// still gives 64 s, and zero or a negative attempt gives 1 s.
float ShowAds::RetryDelay(int attempt) noexcept {
  return std::pow(2.0f, static_cast<float>(std::clamp(attempt, 0, 6)));
}

void ShowAds::AddAutomation(engine::Automation& automation) {
  sdk::Services::AddAutomation(automation);
}

float ShowAds::Now() const {
  return Context().clock->Time();
}

// Null once the component is in no scene, which is why the delayed and queued work asks for the
// network again each time instead of keeping a pointer.
sdk::AdNetwork* ShowAds::Network() const {
  return GetScene() ? &sdk::Services::Of(*this).Ads() : nullptr;
}

void ShowAds::Created() {
  // A second instance destroys its whole node and leaves mInstance with the first. It returns
  // before touching the social SDK or the settings, and isDuplicate_ keeps its later Start and
  // OnPause idle.
  if (mInstance && mInstance != this) {
    isDuplicate_ = true;
    GetNode()->Destroy();
    return;
  }
  mInstance = this;
  // The spacing counts from creation, so the first interstitial also has to wait out
  // GlobalVariable::timerad.
  timeCallShowInter = Now();
  sdk::Social& social = sdk::Services::Of(*this).GetSocial();
  if (social.IsInitialized()) {
    social.ActivateApp();
  } else {
    // The callback captures the log and not this, so it doesn't depend on the component still
    // existing when the game is hidden or shown.
    engine::Log* log = Context().log;
    social.Init([] {},
                [log](bool isGameHidden) {
                  log->Info(isGameHidden ? "Game hidden" : "Game shown");
                });
  }
  SetupAdIDs();
}

void ShowAds::SetupAdIDs() {
  const engine::Settings* settings = Context().settings;
  const QKAdSettings& s = QKAdSettings::Settings(settings);
  sdkKey = s.sdkKey;
  isShowMediationDebugger = s.showMediationDebugger;
  bannerAdUnitId = s.androidBannerAdUnitId;
  interstitialAdUnitId = s.androidInterstitialAdUnitId;
  rewardedAdUnitId = s.androidRewardedAdUnitId;
  appOpenAdUnitId = s.androidOpenAppAdUnitId;
  // The current value is passed as the fallback, so adPlatform_ keeps its default when the setting
  // is absent or there are no settings.
  if (settings) adPlatform_ = settings->GetString("ShowAds.adPlatform", adPlatform_);
}

void ShowAds::Start() {
  if (isDuplicate_) return;
  sdk::AdNetwork& ads = *Network();
  // Set before Initialize so that the handler is already in place whenever the network reports
  // completion.
  ads.SetInitializedHandler([this] { OnSdkInitialized(); });
  ads.SetSdkKey(sdkKey);
  ads.Initialize();
}

void ShowAds::OnDestroyed() {
  // A duplicate leaves here; going on would clear mInstance and the handlers that belong to the
  // live instance.
  if (mInstance != this) return;
  mInstance = nullptr;
  // The network outlives this component only when the scene keeps it; it must not call back.
  if (sdk::Services* services = GetScene() ? sdk::Services::Find(*GetScene()) : nullptr) {
    sdk::AdNetwork& ads = services->Ads();
    // The handlers hold a raw this, so all of them are emptied before the component goes away.
    ads.SetInitializedHandler({});
    for (AdFormat f : {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
      ads.Events(f) = {};
  }
}

void ShowAds::Update() { ExecuteOnMainThread.Drain(); }

void ShowAds::OnPause(bool paused) {
  // Only a resume can bring up an app-open ad; going into the background does nothing here.
  if (paused || isDuplicate_) return;
  if (sdk::AdNetwork* ads = Network(); ads && ads->IsInitialized()) ShowAppOpenAdIfReady();
}

void ShowAds::OnSdkInitialized() {
  Context().log->Info("Ad SDK initialized");
  // Comes before the loads below, so their results find the callbacks installed.
  InitAdCallbacks();
  CreateBannerAd();
  LoadInterstitial();
  LoadRewardedAd();
  ShowAppOpenAdIfReady();
  if (isShowMediationDebugger)
    if (sdk::AdNetwork* ads = Network()) ads->ShowMediationDebugger();
}

void ShowAds::InitAdCallbacks() {
  sdk::AdNetwork& ads = *Network();
  // One handler serves all four formats; the format reaches the analytics event through AdInfo.
  auto revenue = [this](const std::string& unit, const sdk::AdInfo& info) {
    OnAdRevenuePaidEvent(unit, info);
  };

  sdk::AdEvents& appOpen = ads.Events(AdFormat::AppOpen);
  appOpen.onHidden = [this](const std::string& unit, const sdk::AdInfo& info) {
    OnAppOpenDismissedEvent(unit, info);
  };
  appOpen.onRevenuePaid = revenue;

  sdk::AdEvents& banner = ads.Events(AdFormat::Banner);
  // A loaded banner shows itself; CreateBannerAd doesn't ask for it to be shown.
  banner.onLoaded = [this](const std::string&, const sdk::AdInfo&) { ShowBanner(); };
  banner.onLoadFailed = {};
  banner.onClicked = {};
  banner.onExpanded = {};
  banner.onCollapsed = {};
  banner.onRevenuePaid = revenue;

  sdk::AdEvents& inter = ads.Events(AdFormat::Interstitial);
  // After a success the next failure starts again at attempt 1, a 2 s wait.
  inter.onLoaded = [this](const std::string&, const sdk::AdInfo&) { retryInterAttempt = 0; };
  inter.onLoadFailed = [this](const std::string&, const sdk::AdError&) {
    OnInterstitialLoadFailedEvent();
  };
  inter.onDisplayed = {};
  inter.onClicked = {};
  inter.onHidden = [this](const std::string&, const sdk::AdInfo&) {
    // The spacing restarts when the ad closes, so the time spent watching it doesn't count towards
    // the next one.
    timeCallShowInter = Now();
    LoadInterstitial();
  };
  inter.onDisplayFailed = [this](const std::string&, const sdk::AdError&, const sdk::AdInfo&) {
    LoadInterstitial();
  };
  inter.onRevenuePaid = revenue;

  sdk::AdEvents& rewarded = ads.Events(AdFormat::Rewarded);
  rewarded.onLoaded = [this](const std::string&, const sdk::AdInfo&) { retryRVAttempt = 0; };
  rewarded.onLoadFailed = [this](const std::string&, const sdk::AdError&) {
    OnRewardedAdLoadFailedEvent();
  };
  rewarded.onDisplayed = {};
  rewarded.onClicked = {};
  rewarded.onHidden = [this](const std::string&, const sdk::AdInfo&) {
    Context().log->Info("Rewarded ad hidden");
    // Only a video that was started by ShowAd and has not paid counts as closed early. The event
    // is queued, so its handlers run from Update and not inside the network's callback.
    if (isRewardedShowing_ && !isRewardPaid_)
      ExecuteOnMainThread.Enqueue([this] { onClosedEarlyEvent.Invoke(); });
    isRewardedShowing_ = false;
    LoadRewardedAd();
  };
  rewarded.onDisplayFailed = [this](const std::string&, const sdk::AdError&, const sdk::AdInfo&) {
    LoadRewardedAd();
  };
  rewarded.onReceivedReward = [this](const std::string&, const sdk::AdReward&,
                                     const sdk::AdInfo&) { OnRewardedAdReceivedRewardEvent(); };
  rewarded.onRevenuePaid = revenue;
}

void ShowAds::LoadInterstitial() {
  if (sdk::AdNetwork* ads = Network()) ads->LoadAd(AdFormat::Interstitial, interstitialAdUnitId);
}

void ShowAds::LoadRewardedAd() {
  if (sdk::AdNetwork* ads = Network()) ads->LoadAd(AdFormat::Rewarded, rewardedAdUnitId);
}

void ShowAds::OnInterstitialLoadFailedEvent() {
  // Counted before the delay is computed, so the first failure waits RetryDelay(1), 2 s, and the
  // second 4 s.
  ++retryInterAttempt;
  TaskUtil::Delay(this, Callback<>::Bind(this, &ShowAds::LoadInterstitial),
                  RetryDelay(retryInterAttempt));
}

void ShowAds::OnRewardedAdLoadFailedEvent() {
  ++retryRVAttempt;
  TaskUtil::Delay(this, Callback<>::Bind(this, &ShowAds::LoadRewardedAd),
                  RetryDelay(retryRVAttempt));
}

void ShowAds::OnRewardedAdReceivedRewardEvent() {
  Context().log->Info("Rewarded ad received reward");
  // Set at once and not in the queued action, so that an onHidden arriving before the next drain
  // already sees the video as paid.
  isRewardPaid_ = true;
  ExecuteOnMainThread.Enqueue([this] {
    timeCallShowInter = Now();
    onSuccessEvent.Invoke();
  });
}

void ShowAds::OnAppOpenDismissedEvent(const std::string& /*adUnitId*/,
                                      const sdk::AdInfo& /*adInfo*/) {
  if (appOpenAdUnitId.empty()) return;
  if (sdk::AdNetwork* ads = Network()) ads->LoadAd(AdFormat::AppOpen, appOpenAdUnitId);
}

void ShowAds::OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo) {
  sdk::Services::Of(*this).GetAnalytics().LogEvent(
      "ad_impression", {{"ad_platform", adPlatform_},
                        {"ad_source", adInfo.networkName},
                        {"ad_unit_name", adUnitId},
                        {"ad_format", adInfo.adFormat},
                        {"value", adInfo.revenue},
                        {"currency", "USD"}});
}

void ShowAds::ShowAd(engine::HandlerList successEvent, engine::HandlerList closedEarlyEvent) {
  // The events are replaced inside the queued action, so outcomes queued earlier still invoke the
  // previous request's handlers.
  ExecuteOnMainThread.Enqueue([this, successEvent = std::move(successEvent),
                               closedEarlyEvent = std::move(closedEarlyEvent)] {
    timeCallShowInter = Now();
    onSuccessEvent = successEvent;
    onClosedEarlyEvent = closedEarlyEvent;
    sdk::AdNetwork* ads = Network();
    if (ads && ads->IsAdReady(AdFormat::Rewarded, rewardedAdUnitId)) {
      isRewardedShowing_ = true;
      isRewardPaid_ = false;
      ads->ShowAd(AdFormat::Rewarded, rewardedAdUnitId);
    }
  });
}

void ShowAds::ShowInterstitial() {
  ExecuteOnMainThread.Enqueue([this] {
    // Judged when the queue drains, not when the call is made. With timerad at 30 and the spacing
    // counted from 100, a request at 120 is dropped and one at 130 goes on; a dropped request is
    // not kept for later.
    if (timeCallShowInter >= 0 && Now() - timeCallShowInter < GlobalVariable::timerad) return;
    sdk::AdNetwork* ads = Network();
    if (ads && ads->IsAdReady(AdFormat::Interstitial, interstitialAdUnitId))
      ads->ShowAd(AdFormat::Interstitial, interstitialAdUnitId);
  });
}

void ShowAds::ShowBanner() {
  if (sdk::AdNetwork* ads = Network()) ads->ShowBanner(bannerAdUnitId);
}

void ShowAds::HideBanner() {
  if (sdk::AdNetwork* ads = Network()) ads->HideBanner(bannerAdUnitId);
}

void ShowAds::CreateBannerAd() {
  sdk::AdNetwork* ads = Network();
  if (!ads) return;
  ads->CreateBanner(bannerAdUnitId, sdk::BannerPosition::BottomCenter);
  ads->SetBannerExtraParameter(bannerAdUnitId, "adaptive_banner", "true");
  ads->SetBannerBackgroundColor(bannerAdUnitId, engine::Color{1, 1, 1, 1});
}

void ShowAds::ShowAppOpenAdIfReady() {
  if (appOpenAdUnitId.empty()) return;
  // When nothing is ready this only starts a load, and the loaded ad waits for a later call, such
  // as the next resume. The call made at initialisation therefore usually begins the first load.
  ExecuteOnMainThread.Enqueue([this] {
    sdk::AdNetwork* ads = Network();
    if (!ads) return;
    if (ads->IsAdReady(AdFormat::AppOpen, appOpenAdUnitId))
      ads->ShowAd(AdFormat::AppOpen, appOpenAdUnitId);
    else
      ads->LoadAd(AdFormat::AppOpen, appOpenAdUnitId);
  });
}

// ShowAd takes handler lists and is not among the operations registered by name.
SPINSIGHT_REGISTER_KIND(ShowAds) {
  kind.Operation("ShowInterstitial", &ShowAds::ShowInterstitial)
      .Operation("ShowBanner", &ShowAds::ShowBanner)
      .Operation("HideBanner", &ShowAds::HideBanner);
}

}  // namespace spinsight
