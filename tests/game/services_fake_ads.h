/*
 * Stands in for the ad SDK so that a test can script it. The game's calls come in through the
 * AdNetwork interface and are logged with their time, while handlers the game stored in the
 * per-format events are run by the Raise methods or by Poll. Poll has to run for initialisation to
 * finish and for failing loads to report. The test steers readiness and load failure through
 * public maps, and the last unit named for a format is the one raised events carry.
 */
#pragma once
// An ad network whose every outcome the test decides: loads end when the test says (or fail
// at once when told to), callbacks are raised by the test, and every call is recorded with
// the game time it came at.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/time/clock.h"
#include "sdk/ads/ad_network.h"
#include "sdk/pollable.h"

namespace services_test {

// A load not marked as failing stays open until the test calls RaiseLoaded; Poll does not complete
// it.
class FakeAdNetwork final : public sdk::AdNetwork, public sdk::Pollable {
 public:
  // The debugger entry has no format or unit of its own, so it is filed under Banner with an empty
  // unit.
  struct Call {
    std::string what;  // "load", "show", "banner-show", "banner-hide", "banner-create", "debugger"
    sdk::AdFormat format;
    std::string adUnitId;
    double time;
  };

  // Keeps a reference, so the clock must outlive this object.
  explicit FakeAdNetwork(const engine::Clock& clock) : clock_(clock) {}

  // --- AdNetwork
  void SetSdkKey(std::string key) override { sdkKey = std::move(key); }
  void SetInitializedHandler(std::function<void()> handler) override {
    onInitialized_ = std::move(handler);
  }
  // Only notes the request: IsInitialized stays false until the next Poll, so the game has to cope
  // with the gap as with a real network.
  void Initialize() override { isInitPending_ = true; }
  [[nodiscard]] bool IsInitialized() const override { return isInitialized_; }
  // Creates an empty set of handlers on first use. The reference stays valid when other formats
  // are added, as map elements do not move.
  [[nodiscard]] sdk::AdEvents& Events(sdk::AdFormat format) override { return events_[format]; }
  void LoadAd(sdk::AdFormat format, const std::string& adUnitId) override {
    Record("load", format, adUnitId);
    // The flag is read at the moment of the load, so changing it later does not affect a failure
    // already queued.
    if (isFailingLoads[format]) pendingFailures_.push_back({format, adUnitId});
  }
  [[nodiscard]] bool IsAdReady(sdk::AdFormat format, const std::string&) const override {
    // A format the test has not touched counts as not ready.
    const auto it = isReady.find(format);
    return it != isReady.end() && it->second;
  }
  void ShowAd(sdk::AdFormat format, const std::string& adUnitId) override {
    Record("show", format, adUnitId);
    // Showing uses the ad up, so another needs RaiseLoaded or the flag set again. Readiness is not
    // checked here: a show without a ready ad is still recorded.
    isReady[format] = false;
  }
  void CreateBanner(const std::string& adUnitId, sdk::BannerPosition position) override {
    bannerPosition = position;
    Record("banner-create", sdk::AdFormat::Banner, adUnitId);
  }
  void SetBannerExtraParameter(const std::string&, const std::string& name,
                               const std::string& value) override {
    bannerExtras[name] = value;
  }
  void SetBannerBackgroundColor(const std::string&, engine::Color color) override {
    bannerColor = color;
  }
  void ShowBanner(const std::string& adUnitId) override {
    Record("banner-show", sdk::AdFormat::Banner, adUnitId);
  }
  void HideBanner(const std::string& adUnitId) override {
    Record("banner-hide", sdk::AdFormat::Banner, adUnitId);
  }
  // Stays false even after ShowBanner; tests look at the recorded calls instead.
  [[nodiscard]] bool IsBannerShowing(const std::string&) const override { return false; }
  void ShowMediationDebugger() override { Record("debugger", sdk::AdFormat::Banner, ""); }
  [[nodiscard]] bool IsShowingFullScreen() const override { return false; }

  // Initialisation ends and failing loads fail on the frame after they were asked for.
  void Poll(double) override {
    if (isInitPending_) {
      // Both flags change before the handler runs, so a handler that asks sees the network
      // initialised, and one that calls Initialize again is served on the next Poll.
      isInitPending_ = false;
      isInitialized_ = true;
      if (onInitialized_) onInitialized_();
    }
    // Takes the queue away before any handler runs. A handler that loads again at once then queues
    // its failure for the next Poll instead of growing the vector being walked.
    auto failures = std::move(pendingFailures_);
    pendingFailures_.clear();
    for (auto& [format, unit] : failures) {
      // Noted even when no handler is set, so retry delays can be measured from the failure
      // itself.
      failureTimes[format].push_back(clock_.TimeExact());
      if (auto& h = events_[format].onLoadFailed) h(unit, sdk::AdError{-1, "no fill"});
    }
  }

  // --- raised by the test, as the network would from its frame
  void RaiseLoaded(sdk::AdFormat format) {
    // Set before the callback, so a handler that checks IsAdReady or shows the ad at once finds it
    // ready.
    isReady[format] = true;
    if (auto& h = events_[format].onLoaded) h(UnitOf(format), Info(format));
  }
  void RaiseHidden(sdk::AdFormat format) {
    if (auto& h = events_[format].onHidden) h(UnitOf(format), Info(format));
  }
  void RaiseReward() {
    if (auto& h = events_[sdk::AdFormat::Rewarded].onReceivedReward)
      h(UnitOf(sdk::AdFormat::Rewarded), sdk::AdReward{"coins", 1}, Info(sdk::AdFormat::Rewarded));
  }
  void RaiseDisplayFailed(sdk::AdFormat format) {
    if (auto& h = events_[format].onDisplayFailed) h(UnitOf(format), sdk::AdError{-2, "x"}, Info(format));
  }
  // The unit comes from the caller's info, not from the last recorded call, unlike the other Raise
  // methods.
  void RaiseRevenue(sdk::AdFormat format, const sdk::AdInfo& info) {
    if (auto& h = events_[format].onRevenuePaid) h(info.adUnitIdentifier, info);
  }

  // Returns copies in call order, so comparing sizes before and after a step tells whether that
  // step made a call.
  [[nodiscard]] std::vector<Call> CallsOf(std::string_view what, sdk::AdFormat format) const {
    std::vector<Call> out;
    for (const auto& c : calls)
      if (c.what == what && c.format == format) out.push_back(c);
    return out;
  }

  std::string sdkKey;
  std::vector<Call> calls;
  std::map<sdk::AdFormat, bool> isReady;
  std::map<sdk::AdFormat, bool> isFailingLoads;
  std::map<sdk::AdFormat, std::vector<double>> failureTimes;
  std::map<std::string, std::string> bannerExtras;
  engine::Color bannerColor{0, 0, 0, 0};
  sdk::BannerPosition bannerPosition = sdk::BannerPosition::TopCenter;

 private:
  void Record(std::string what, sdk::AdFormat format, const std::string& unit) {
    calls.push_back({std::move(what), format, unit, clock_.TimeExact()});
    lastUnit_[format] = unit;
  }
  // Empty until the format has had a recorded call. After a load of "a" and a show of "b", events
  // carry "b".
  [[nodiscard]] std::string UnitOf(sdk::AdFormat format) const {
    const auto it = lastUnit_.find(format);
    return it == lastUnit_.end() ? std::string() : it->second;
  }
  [[nodiscard]] sdk::AdInfo Info(sdk::AdFormat format) const {
    return {"FakeNetwork", UnitOf(format), std::string(sdk::AdFormatLabel(format)), 0.01};
  }

  const engine::Clock& clock_;
  bool isInitPending_ = false;
  bool isInitialized_ = false;
  std::function<void()> onInitialized_;
  std::map<sdk::AdFormat, sdk::AdEvents> events_;
  std::vector<std::pair<sdk::AdFormat, std::string>> pendingFailures_;
  std::map<sdk::AdFormat, std::string> lastUnit_;
};

}  // namespace services_test
