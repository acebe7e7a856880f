#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/handler_list.h"
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "services/action_queue.h"

namespace engine {
class Automation;
}  // namespace engine

namespace sdk {
class AdNetwork;
struct AdInfo;
struct AdError;
struct AdReward;
}  // namespace sdk

namespace spinsight {

// Drives the ad network: keeps an interstitial, a rewarded video and an app-open ad loaded
// (failed loads retried after 2, 4, 8 … 64 s), shows the bottom banner, spaces interstitials
// by GlobalVariable::timerad seconds, pays rewarded videos out through a success event and
// reports every impression's revenue as the analytics event "ad_impression".
class ShowAds : public engine::Component {
  SPINSIGHT_KIND(ShowAds, engine::Component)
 public:
  std::string sdkKey;
  std::string appOpenAdUnitId;  // empty: no app-open ads
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  int retryInterAttempt = 0;
  int retryRVAttempt = 0;
  static inline thread_local ShowAds* mInstance = nullptr;
  // Game-clock time from which the interstitial spacing counts; negative: no spacing.
  float timeCallShowInter = 0;
  bool isShowMediationDebugger = false;
  ActionQueue ExecuteOnMainThread;
  // The latest rewarded request's success event; it stays after it has fired.
  engine::HandlerList onSuccessEvent;
  // The latest rewarded request's event for a video closed before it paid.
  engine::HandlerList onClosedEarlyEvent;

  [[nodiscard]] static ShowAds* Instance() noexcept { return mInstance; }
  // The ad network's part of automation runs (its dump field and controls).
  static void AddAutomation(engine::Automation& automation);

  void ShowAd(engine::HandlerList successEvent, engine::HandlerList closedEarlyEvent = {});
  void ShowInterstitial();
  void ShowBanner();
  void HideBanner();
  void ShowAppOpenAdIfReady();
  void SetTimeShowAd(float time) noexcept { timeCallShowInter = time; }
  void InitializeInterstitialAds() { LoadInterstitial(); }
  void InitializeRewardedAds() { LoadRewardedAd(); }
  void CreateBannerAd();
  void OnAppOpenDismissedEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);

  // The back-off before retry number `attempt` (1 for the first failure): 2^min(6, attempt).
  [[nodiscard]] static float RetryDelay(int attempt) noexcept;

 protected:
  void Created() override;
  void Start() override;
  void Update() override;
  void OnPause(bool paused) override;
  void OnDestroyed() override;

 private:
  void SetupAdIDs();
  void InitAdCallbacks();
  void LoadInterstitial();
  void LoadRewardedAd();
  void OnSdkInitialized();
  void OnInterstitialLoadFailedEvent();
  void OnRewardedAdLoadFailedEvent();
  void OnRewardedAdReceivedRewardEvent();
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::AdInfo& adInfo);
  [[nodiscard]] sdk::AdNetwork* Network() const;
  [[nodiscard]] float Now() const;

  std::string adPlatform_ = "HouseMediation";
  bool isDuplicate_ = false;
  // The shown rewarded video and whether it paid, to tell a close before the reward.
  bool isRewardedShowing_ = false;
  bool isRewardPaid_ = false;
};

}  // namespace spinsight
