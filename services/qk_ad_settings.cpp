/*
 * Builds the ad settings record from built-in defaults overlaid with configured values, and keeps
 * one lazily built copy per thread. Settings fills that copy through Load on its first call and
 * then ignores its source argument until ClearCache runs. Load itself does not touch the cache.
 */
#include "services/qk_ad_settings.h"

#include <memory>
#include <string_view>

#include "engine/platform/settings.h"

namespace spinsight {

namespace {

// Handed out by reference so that Settings can fill the slot and ClearCache can empty it.
std::unique_ptr<QKAdSettings>& Cached() {
  static thread_local std::unique_ptr<QKAdSettings> cached;  // per world's thread
  return cached;
}

// Joins the record's path and a field with a dot: "version" becomes "QKAdSettings.version".
std::string Key(std::string_view field) {
  return std::string(QKAdSettings::kResourcePath) + "." + std::string(field);
}

}  // namespace

QKAdSettings QKAdSettings::Load(const engine::Settings* source) {
  QKAdSettings s;
  // The record's own defaults: the house test network's identifiers.
  s.version = "1.0.0";
  s.sdkKey =
      "house-test-sdk-key_not-a-secret_0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefgh";
  s.androidBannerAdUnitId = "test-banner";
  s.androidInterstitialAdUnitId = "test-interstitial";
  s.androidRewardedAdUnitId = "test-rewarded";
  s.androidOpenAppAdUnitId = "test-app-open";
  s.iOSBannerAdUnitId = "test-banner-ios";
  s.iOSInterstitialAdUnitId = "test-interstitial-ios";
  s.iOSRewardedAdUnitId = "test-rewarded-ios";
  s.iOSOpenAppAdUnitId = "test-app-open-ios";
  if (!source) return s;
  // The present value doubles as the fallback of the lookup, so the defaults have to be assigned
  // before this runs.
  auto text = [&](std::string_view field, std::string& value) {
    value = source->GetString(Key(field), value);
  };
  text("version", s.version);
  text("sdkKey", s.sdkKey);
  s.showMediationDebugger = source->GetBool(Key("showMediationDebugger"), s.showMediationDebugger);
  text("androidBannerAdUnitId", s.androidBannerAdUnitId);
  text("androidInterstitialAdUnitId", s.androidInterstitialAdUnitId);
  text("androidRewardedAdUnitId", s.androidRewardedAdUnitId);
  text("androidOpenAppAdUnitId", s.androidOpenAppAdUnitId);
  text("iOSBannerAdUnitId", s.iOSBannerAdUnitId);
  text("iOSInterstitialAdUnitId", s.iOSInterstitialAdUnitId);
  text("iOSRewardedAdUnitId", s.iOSRewardedAdUnitId);
  text("iOSOpenAppAdUnitId", s.iOSOpenAppAdUnitId);
  return s;
}

const QKAdSettings& QKAdSettings::Settings(const engine::Settings* source) {
  auto& cached = Cached();
  if (!cached) cached = std::make_unique<QKAdSettings>(Load(source));
  return *cached;
}

// Destroys the calling thread's record, so a reference obtained earlier from Settings must not be
// used afterwards.
void QKAdSettings::ClearCache() noexcept { Cached().reset(); }

}  // namespace spinsight
