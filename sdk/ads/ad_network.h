#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace sdk {

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner };

// The format as the network reports it ("INTER", "REWARDED", "APPOPEN", "BANNER").
[[nodiscard]] std::string_view AdFormatLabel(AdFormat format) noexcept;

// What an impression callback tells about the ad.
struct AdInfo {
  std::string networkName;
  std::string adUnitIdentifier;
  std::string adFormat;
  double revenue = 0;  // US dollars
};

struct AdError {
  int code = 0;
  std::string message;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

// Handlers of one ad format. Every handler runs on the main thread from the frame loop,
// never inside the call that caused it. Unset handlers are skipped.
struct AdEvents {
  using Handler = std::function<void(const std::string& adUnitId, const AdInfo& info)>;
  using ErrorHandler = std::function<void(const std::string& adUnitId, const AdError& error)>;
  using DisplayFailedHandler =
      std::function<void(const std::string& adUnitId, const AdError& error, const AdInfo& info)>;
  using RewardHandler =
      std::function<void(const std::string& adUnitId, const AdReward& reward, const AdInfo& info)>;

  Handler onLoaded;
  ErrorHandler onLoadFailed;
  Handler onDisplayed;
  DisplayFailedHandler onDisplayFailed;
  Handler onClicked;
  Handler onHidden;
  Handler onRevenuePaid;
  RewardHandler onReceivedReward;  // rewarded only
  Handler onExpanded;              // banner only
  Handler onCollapsed;             // banner only
};

// The ad mediation network. Loads, shows and banners are per ad unit identifier.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // The key is kept secret: it is never written to the log.
  virtual void SetSdkKey(std::string key) = 0;
  // Runs once, from a later frame, when initialisation has finished.
  virtual void SetInitializedHandler(std::function<void()> handler) = 0;
  virtual void Initialize() = 0;
  [[nodiscard]] virtual bool IsInitialized() const = 0;

  // The handlers of one format, to fill in (or clear) in place.
  [[nodiscard]] virtual AdEvents& Events(AdFormat format) = 0;

  // Interstitial, rewarded and app-open ads. A load ends in onLoaded or onLoadFailed; a show
  // of a unit that is not ready ends in onDisplayFailed.
  virtual void LoadAd(AdFormat format, const std::string& adUnitId) = 0;
  [[nodiscard]] virtual bool IsAdReady(AdFormat format, const std::string& adUnitId) const = 0;
  virtual void ShowAd(AdFormat format, const std::string& adUnitId) = 0;

  // The banner loads when created and reloads (refreshes) on its own; each load calls
  // onLoaded. It is shown only after ShowBanner.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& name,
                                       const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, engine::Color color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  [[nodiscard]] virtual bool IsBannerShowing(const std::string& adUnitId) const = 0;

  virtual void ShowMediationDebugger() = 0;

  // True while a full-screen ad covers the game.
  [[nodiscard]] virtual bool IsShowingFullScreen() const = 0;
};

}  // namespace sdk
