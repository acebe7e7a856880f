// Keeping ads loaded: start-up loads, the exponential back-off on failed loads and its reset,
// reloads after a close or a failed display, the app-open unit and the banner.
#include <gtest/gtest.h>

#include "services_ads_rig.h"

namespace services_test {
namespace {

using sdk::AdFormat;

constexpr double kFrame = 1.0 / 60.0;

TEST(AdLoading, StartsOneLoadOfEachFormatOnceInitialised) {
  AdsRig rig;
  rig.world.Frame();  // the app-open request runs from the queue
  EXPECT_TRUE(rig.world.HasLine("Ad SDK initialized"));
  EXPECT_EQ(rig.ads->CallsOf("load", AdFormat::Interstitial).size(), 1u);
  EXPECT_EQ(rig.ads->CallsOf("load", AdFormat::Rewarded).size(), 1u);
  EXPECT_EQ(rig.ads->CallsOf("load", AdFormat::AppOpen).size(), 1u);
  EXPECT_EQ(rig.ads->CallsOf("load", AdFormat::Interstitial)[0].adUnitId, "test-interstitial");
  EXPECT_EQ(rig.ads->sdkKey, spinsight::QKAdSettings::Settings(nullptr).sdkKey);
}

TEST(AdLoading, FailedLoadsBackOffUpToSixtyFourSecondsAndASuccessResets) {
  for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    AdsRig rig;
    rig.ads->isFailingLoads[format] = true;
    // The start-up load went out before failing was switched on: fail the next one.
    rig.ads->RaiseDisplayFailed(format);  // reloads at once, without back-off
    rig.RunToTime(2 + 4 + 8 + 16 + 32 + 64 + 64 + 5);

    const auto loads = rig.ads->CallsOf("load", format);
    const auto& failures = rig.ads->failureTimes[format];
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    ASSERT_GE(failures.size(), 7u);
    ASSERT_GE(loads.size(), 9u);  // the start-up load, the reload, then one per retry
    for (std::size_t i = 0; i < 7; ++i) {
      const double wait = loads[i + 2].time - failures[i];
      EXPECT_GE(wait, expected[i] - 1e-6) << "retry " << i + 1;
      EXPECT_LE(wait, expected[i] + kFrame + 1e-6) << "retry " << i + 1;
    }

  }
}

TEST(AdLoading, OneSuccessResetsTheBackOff) {
  for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    AdsRig rig;
    rig.ads->isFailingLoads[format] = true;
    rig.ads->RaiseDisplayFailed(format);
    rig.RunToTime(2 + 4 + 1);  // two failures, the third retry waits 8 s
    const auto& failures = rig.ads->failureTimes[format];
    ASSERT_EQ(failures.size(), 3u);
    rig.ads->isFailingLoads[format] = false;
    rig.RunToTime(failures.back() + 8 + 2 * kFrame);  // that retry is answered with a fill
    rig.ads->RaiseLoaded(format);

    rig.ads->isFailingLoads[format] = true;
    rig.ads->RaiseDisplayFailed(format);
    rig.RunToTime(rig.world.clock.TimeExact() + 3);
    ASSERT_GE(failures.size(), 4u);
    double retry = -1;
    for (const auto& load : rig.ads->CallsOf("load", format))
      if (load.time > failures[3]) {
        retry = load.time;
        break;
      }
    EXPECT_NEAR(retry - failures[3], 2.0, kFrame + 1e-6);
  }
}

TEST(AdLoading, RetryDelaysDoubleAndStopAtSixtyFour) {
  const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int attempt = 1; attempt <= 8; ++attempt)
    EXPECT_EQ(spinsight::ShowAds::RetryDelay(attempt), expected[attempt - 1]);
}

TEST(AdLoading, ACloseOrAFailedDisplayLoadsTheNextAdAtOnce) {
  for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    AdsRig rig;
    const auto loads = rig.ads->CallsOf("load", format).size();
    rig.ads->RaiseHidden(format);
    EXPECT_EQ(rig.ads->CallsOf("load", format).size(), loads + 1);
    rig.ads->RaiseDisplayFailed(format);
    EXPECT_EQ(rig.ads->CallsOf("load", format).size(), loads + 2);
  }
}

TEST(AdLoading, AnEmptyAppOpenUnitDisablesAppOpenAds) {
  struct Case {
    const char* unit;
    bool isEnabled;
  };
  for (const Case c : {Case{"", false}, Case{"test-app-open", true}}) {
    AdsRig rig(Overrides{{"QKAdSettings.androidOpenAppAdUnitId", c.unit}});
    rig.world.Frame();
    rig.ads->isReady[AdFormat::AppOpen] = true;
    rig.world.scene->SetPaused(true);
    rig.world.scene->SetPaused(false);  // resume: show the ready one
    rig.world.Frame();
    rig.ads->RaiseHidden(AdFormat::AppOpen);  // closed: load the next
    rig.showAds->ShowAppOpenAdIfReady();
    rig.world.Frames(2);
    const auto loads = rig.ads->CallsOf("load", AdFormat::AppOpen).size();
    const auto shows = rig.ads->CallsOf("show", AdFormat::AppOpen).size();
    if (c.isEnabled) {
      EXPECT_EQ(loads, 3u);  // at start, after the close, and when asked while none was ready
      EXPECT_EQ(shows, 1u);
    } else {
      EXPECT_EQ(loads, 0u);
      EXPECT_EQ(shows, 0u);
    }
  }
}

TEST(AdLoading, TheBannerSitsAtTheBottomAndEveryLoadShowsIt) {
  AdsRig rig;
  ASSERT_EQ(rig.ads->CallsOf("banner-create", AdFormat::Banner).size(), 1u);
  EXPECT_EQ(rig.ads->bannerPosition, sdk::BannerPosition::BottomCenter);
  EXPECT_EQ(rig.ads->bannerExtras["adaptive_banner"], "true");
  EXPECT_EQ(rig.ads->bannerColor, (engine::Color{1, 1, 1, 1}));

  rig.ads->RaiseLoaded(AdFormat::Banner);
  rig.bridge->HideBanner();
  rig.ads->RaiseLoaded(AdFormat::Banner);  // a refresh brings it back
  EXPECT_EQ(rig.ads->CallsOf("banner-show", AdFormat::Banner).size(), 2u);
  EXPECT_EQ(rig.ads->CallsOf("banner-hide", AdFormat::Banner).size(), 1u);
  EXPECT_TRUE(rig.world.HasLine("Hide Banner"));
}

TEST(AdLoading, TheMediationDebuggerOpensOnlyWhenTheSettingAsks) {
  for (const bool isAsked : {false, true}) {
    AdsRig rig(Overrides{{"QKAdSettings.showMediationDebugger", isAsked ? "true" : "false"}});
    EXPECT_EQ(rig.ads->CallsOf("debugger", AdFormat::Banner).size(), isAsked ? 1u : 0u);
  }
}

}  // namespace
}  // namespace services_test
