#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "sdk/ads/ad_network.h"
#include "sdk/pollable.h"

namespace engine {
class Automation;
class Node;
struct EngineContext;
}  // namespace engine

namespace sdk {

class AdOverlay;

// The house test network. Loads end after a delay with a fill or a failure; shown ads are
// drawn over the game on a top canvas (a close button "AdCloseButton"); the banner is a bar
// at the bottom. Settings (engine::Settings):
//   ads.init_seconds (0.5)  ads.load_seconds (1)  ads.fill (true)  ads.fail (false)
//   ads.reward (true: a rewarded video that runs to its end grants the reward)
//   ads.interstitial_seconds (3)  ads.app_open_seconds (3)  ads.rewarded_seconds (5)
//   ads.banner_refresh_seconds (30)  ads.network_name ("HouseTest")
//   ads.auto_close (on the simulated clock: interstitials and app-open ads close themselves
//   after their time; otherwise they wait for the close button)
// Automation controls `set ads.fill 0|1`, `set ads.fail 0|1`, `set ads.reward 0|1` change
// every live network and those made later in the run.
class TestAdNetwork final : public AdNetwork, public Pollable {
 public:
  // `overlayParent` (the scene root) carries the drawn ads; without it ads are not drawn.
  TestAdNetwork(engine::EngineContext& context, engine::Node* overlayParent);
  ~TestAdNetwork() override;

  void SetSdkKey(std::string key) override;
  void SetInitializedHandler(std::function<void()> handler) override;
  void Initialize() override;
  [[nodiscard]] bool IsInitialized() const override { return isInitialized_; }
  [[nodiscard]] AdEvents& Events(AdFormat format) override;

  void LoadAd(AdFormat format, const std::string& adUnitId) override;
  [[nodiscard]] bool IsAdReady(AdFormat format, const std::string& adUnitId) const override;
  void ShowAd(AdFormat format, const std::string& adUnitId) override;

  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerExtraParameter(const std::string& adUnitId, const std::string& name,
                               const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  [[nodiscard]] bool IsBannerShowing(const std::string& adUnitId) const override;

  void ShowMediationDebugger() override;
  [[nodiscard]] bool IsShowingFullScreen() const override { return showing_.has_value(); }

  void Poll(double now) override;

  // --- test controls
  void SetFill(bool hasFill) { hasFill_ = hasFill; }
  void SetFail(bool isFailing) { isFailing_ = isFailing; }
  void SetRewardGranted(bool isGranted) { isRewardGranted_ = isGranted; }
  [[nodiscard]] bool HasFill() const noexcept { return hasFill_; }
  [[nodiscard]] bool IsFailing() const noexcept { return isFailing_; }
  [[nodiscard]] bool IsRewardGranted() const noexcept { return isRewardGranted_; }
  // What the close button does; a rewarded video closed before its end grants nothing.
  void CloseFullScreen();
  // What a tap on the shown ad does (onClicked).
  void ClickFullScreen();
  [[nodiscard]] std::optional<AdFormat> ShowingFormat() const;
  [[nodiscard]] bool IsDebuggerShowing() const noexcept { return isDebuggerShowing_; }
  void CloseDebugger();
  [[nodiscard]] std::string DebuggerText() const;
  // The banner's extra parameters and colour, as set.
  [[nodiscard]] std::map<std::string, std::string> BannerExtras(const std::string& adUnitId) const;
  [[nodiscard]] engine::Color BannerColor(const std::string& adUnitId) const;
  // The automation controls' remembered values are forgotten (between tests).
  static void ResetControls();
  // The `ads.fill`, `ads.fail` and `ads.reward` automation controls, for every live network and
  // those made later on this thread.
  static void AddControls(engine::Automation& automation);

 private:
  enum class UnitState { Idle, Loading, Ready, Showing };
  struct Banner {
    BannerPosition position = BannerPosition::BottomCenter;
    std::map<std::string, std::string> extras;
    engine::Color color{0, 0, 0, 1};
    bool isShown = false;
    bool isLoaded = false;
    bool isLoading = false;
    bool isImpressionPaid = false;
    double nextLoad = -1;
  };
  struct Showing {
    AdFormat format;
    std::string adUnitId;
    double start = 0;
    double end = 0;  // when it closes itself; negative: never
  };
  struct Pending {
    double due;
    std::uint64_t order;
    std::function<void()> action;
  };
  using UnitKey = std::tuple<AdFormat, std::string>;

  [[nodiscard]] double Now() const;
  void Info(const std::string& line) const;
  void Error(const std::string& line) const;
  void Schedule(double delay, std::function<void()> action);
  void RefreshCountdown(double now);
  void DrawBanner(const std::string& adUnitId, const Banner& banner);
  void FinishLoad(AdFormat format, const std::string& adUnitId);
  void StartBannerLoad(const std::string& adUnitId, Banner& banner);
  void FinishBannerLoad(const std::string& adUnitId);
  void PayBannerImpression(const std::string& adUnitId, Banner& banner);
  void EndShowing(bool isCompleted);
  [[nodiscard]] AdInfo InfoFor(AdFormat format, const std::string& adUnitId) const;
  [[nodiscard]] double DurationOf(AdFormat format) const;

  engine::EngineContext& context_;
  std::unique_ptr<AdOverlay> overlay_;
  bool hasSdkKey_ = false;
  bool isInitializing_ = false;
  bool isInitialized_ = false;
  bool hasFill_ = true;
  bool isFailing_ = false;
  bool isRewardGranted_ = true;
  bool isAutoClose_ = false;
  bool isDebuggerShowing_ = false;
  double initSeconds_ = 0.5;
  double loadSeconds_ = 1;
  double bannerRefreshSeconds_ = 30;
  double interstitialSeconds_ = 3;
  double appOpenSeconds_ = 3;
  double rewardedSeconds_ = 5;
  std::string networkName_;
  double lastPoll_ = 0;
  std::function<void()> onInitialized_;
  std::map<AdFormat, AdEvents> events_;
  std::map<UnitKey, UnitState> units_;
  std::map<std::string, Banner> banners_;
  std::optional<Showing> showing_;
  std::vector<Pending> pending_;
  std::uint64_t nextOrder_ = 0;
  // Button listeners outlive nothing: they see this expired once the network is gone.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace sdk
