/*
 * Checks how the test ad network starts, loads ads and takes its settings and automation controls.
 * Most tests start the network, attach a recorder, ask for a load and step game time to just
 * before and just after the expected end. Settings are written before the first use of the
 * network, which takes its delays and starting controls from them.
 */
#include <gtest/gtest.h>
#include "sdk/services.h"

#include "ad_event_recorder.h"
#include "engine/platform/automation.h"
#include "sdk/ads/test_ad_network.h"
#include "sdk_test_support.h"

namespace {

using sdk::AdFormat;

const std::string kKey(86, 'k');

class AdLoads : public StandaloneServices {
 protected:
  sdk::TestAdNetwork& Ads() { return static_cast<sdk::TestAdNetwork&>(Get().Ads()); }
  // An ASSERT that fails in here leaves only this helper; the calling test goes on.
  void StartNetwork() {
    Ads().SetSdkKey(kKey);
    Ads().Initialize();
    RunFor(0.5);
    ASSERT_TRUE(Ads().IsInitialized());
  }
};

TEST_F(AdLoads, InitialisationEndsOnALaterFrameAndCallsItsHandlerOnce) {
  int calls = 0;
  Ads().SetInitializedHandler([&] { ++calls; });
  Ads().SetSdkKey(kKey);
  Ads().Initialize();
  EXPECT_FALSE(Ads().IsInitialized());
  // Start-up takes 0.5 s, so 0.45 is still too early and the further 0.05 completes it.
  RunFor(0.45);
  EXPECT_EQ(calls, 0);
  RunFor(0.05);
  EXPECT_TRUE(Ads().IsInitialized());
  // A second call after the start must not run the handler again, hence one call after another
  // second.
  Ads().Initialize();
  RunFor(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(AdLoads, WithoutAKeyTheNetworkNeverStarts) {
  Ads().Initialize();
  RunFor(2);
  EXPECT_FALSE(Ads().IsInitialized());
  EXPECT_EQ(captured.errors.size(), 1u);
}

// One setting of the fill and fail switches with the event it must give. The last row has both on
// and shows that fail wins over fill.
struct LoadCase {
  const char* label;
  bool fill;
  bool fail;
  std::string expected;
  bool isReady;
};

TEST_F(AdLoads, ALoadEndsAfterItsDelayWithFillOrFailure) {
  const LoadCase cases[] = {
      {"filled", true, false, "INTER loaded", true},
      {"no fill", false, false, "INTER loadFailed 204", false},
      {"failing", true, true, "INTER loadFailed -1", false},
  };
  StartNetwork();
  AdEventRecorder events(Ads(), clock);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Ads().SetFill(c.fill);
    Ads().SetFail(c.fail);
    // Each case has its own unit, so the ad left ready by "filled" cannot make a later case look
    // ready.
    const std::string unit = std::string("inter-") + c.label;
    const double start = clock.TimeExact();
    Ads().LoadAd(AdFormat::Interstitial, unit);
    RunFor(0.98);
    EXPECT_TRUE(events.listEntry.empty());
    EXPECT_FALSE(Ads().IsAdReady(AdFormat::Interstitial, unit));
    RunFor(0.02);
    ASSERT_EQ(events.Names(), std::vector<std::string>{c.expected});
    // A load ends on a frame, so it may come up to 1/60 s late; 1e-9 absorbs rounding.
    EXPECT_NEAR(events.listEntry[0].time - start, 1.0, 1.0 / 60 + 1e-9);
    EXPECT_EQ(Ads().IsAdReady(AdFormat::Interstitial, unit), c.isReady);
    events.Clear();
  }
}

TEST_F(AdLoads, LoadLatencyComesFromTheSettings) {
  settings.Set("ads.load_seconds", "2.5");
  StartNetwork();
  AdEventRecorder events(Ads(), clock);
  Ads().LoadAd(AdFormat::Rewarded, "rv");
  // 2.4 s is short of the 2.5 s set above, and the next 0.2 s passes it.
  RunFor(2.4);
  EXPECT_TRUE(events.listEntry.empty());
  RunFor(0.2);
  EXPECT_EQ(events.Names(), std::vector<std::string>{"REWARDED loaded"});
  const auto& info = events.listEntry[0].info;
  EXPECT_EQ(info.adUnitIdentifier, "rv");
  EXPECT_EQ(info.adFormat, "REWARDED");
  EXPECT_EQ(info.networkName, "HouseTest");
}

TEST_F(AdLoads, ASecondLoadWhileOneRunsIsIgnored) {
  StartNetwork();
  AdEventRecorder events(Ads(), clock);
  Ads().LoadAd(AdFormat::AppOpen, "open");
  RunFor(0.5);
  // Asked for halfway through the first load. If it counted, a second event would come by 1.5 s,
  // well inside the 2.5 s run.
  Ads().LoadAd(AdFormat::AppOpen, "open");
  RunFor(2);
  EXPECT_EQ(events.Names(), std::vector<std::string>{"APPOPEN loaded"});
}

TEST_F(AdLoads, AutomationControlsReachLiveAndLaterNetworks) {
  auto& automation = world.GetAutomation();
  sdk::Services::AddAutomation(automation);
  std::string error;
  StartNetwork();
  ASSERT_TRUE(automation.RunControl("ads.fill", "0", error)) << error;
  ASSERT_TRUE(automation.RunControl("ads.reward", "0", error)) << error;
  EXPECT_FALSE(Ads().HasFill());
  EXPECT_FALSE(Ads().IsRewardGranted());

  // Built after the controls were changed, and outside the services, yet it starts with the same
  // values. The "ads.fail" control that follows must then reach both live networks.
  sdk::TestAdNetwork later(context, nullptr);
  EXPECT_FALSE(later.HasFill());
  EXPECT_FALSE(later.IsRewardGranted());
  EXPECT_FALSE(later.IsFailing());
  ASSERT_TRUE(automation.RunControl("ads.fail", "1", error)) << error;
  EXPECT_TRUE(later.IsFailing());
  EXPECT_TRUE(Ads().IsFailing());

  EXPECT_FALSE(automation.RunControl("ads.fill", "yes", error));
  EXPECT_NE(error.find("0 or 1"), std::string::npos);
}

TEST_F(AdLoads, SettingsGiveTheStartingControls) {
  // Both "false" and "0" read as off, and the fail switch stays off when it is not set.
  settings.Set("ads.fill", "false");
  settings.Set("ads.reward", "0");
  EXPECT_FALSE(Ads().HasFill());
  EXPECT_FALSE(Ads().IsRewardGranted());
  EXPECT_FALSE(Ads().IsFailing());
}

}  // namespace
