#pragma once
#include <string>

namespace engine {
class Settings;
}

namespace spinsight {

// The ad settings asset: the keys "QKAdSettings.<field>" of data/settings/ads.json (any of
// them may be overridden on the command line). The SDK key is a setting like the others and
// is never written to the log.
struct QKAdSettings {
  std::string version;
  std::string sdkKey;
  bool showMediationDebugger = false;
  std::string androidBannerAdUnitId;
  std::string androidInterstitialAdUnitId;
  std::string androidRewardedAdUnitId;
  std::string androidOpenAppAdUnitId;
  // Carried by the record for the other platform; this build reads the set above.
  std::string iOSBannerAdUnitId;
  std::string iOSInterstitialAdUnitId;
  std::string iOSRewardedAdUnitId;
  std::string iOSOpenAppAdUnitId;

  static constexpr const char* kResourcePath = "QKAdSettings";

  // The cached record; the first call reads it from `source` (the record's defaults when
  // `source` is null).
  [[nodiscard]] static const QKAdSettings& Settings(const engine::Settings* source);
  // Reads a fresh record; keys that are missing keep the record's defaults.
  [[nodiscard]] static QKAdSettings Load(const engine::Settings* source);
  // Forgets the cached record (tests, or settings changed on the command line).
  static void ClearCache() noexcept;
};

}  // namespace spinsight
