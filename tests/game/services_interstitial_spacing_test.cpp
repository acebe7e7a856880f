// Interstitials are spaced by GlobalVariable::timerad seconds of game time, counted from the
// start, from the last closed interstitial and from the last rewarded request.
#include <gtest/gtest.h>

#include "services_ads_rig.h"

namespace services_test {
namespace {

using sdk::AdFormat;
using spinsight::InterstitialPosition;

constexpr double kFrame = 1.0 / 60.0;

// Asks for an interstitial so that ShowAds decides on the frame at game time `time`, and
// tells whether one was shown.
bool RequestDecidedAt(AdsRig& rig, double time) {
  rig.RunToTime(time - kFrame);
  rig.ads->isReady[AdFormat::Interstitial] = true;
  const auto before = rig.ads->CallsOf("show", AdFormat::Interstitial).size();
  rig.bridge->ShowInterstitial(InterstitialPosition::ShowWin);
  rig.world.Frame();
  return rig.ads->CallsOf("show", AdFormat::Interstitial).size() > before;
}

TEST(InterstitialSpacing, CountsFromTheLastClosedInterstitial) {
  struct Case {
    double secondsAfterClose;
    bool isShown;
  };
  for (const Case c : {Case{29.9, false}, Case{30.0, true}, Case{45.0, true}}) {
    AdsRig rig;
    rig.RunToTime(40.0);
    rig.ads->RaiseHidden(AdFormat::Interstitial);  // closed at 40 s
    EXPECT_EQ(RequestDecidedAt(rig, 40.0 + c.secondsAfterClose), c.isShown)
        << c.secondsAfterClose << " s after the close";
  }
}

TEST(InterstitialSpacing, TheFirstThirtySecondsAfterStartShowNothing) {
  AdsRig rig;
  EXPECT_FALSE(RequestDecidedAt(rig, 10.0));
  EXPECT_FALSE(RequestDecidedAt(rig, 29.9));
  EXPECT_TRUE(RequestDecidedAt(rig, 30.0));
  EXPECT_TRUE(rig.world.HasLine("ShowInterstitial: ShowWin"));
}

TEST(InterstitialSpacing, ARewardedRequestPostponesEvenWithoutAVideo) {
  AdsRig rig;
  rig.RunToTime(50.0 - kFrame);
  rig.bridge->ShowReward([] {});  // no rewarded video is ready
  rig.world.Frame();              // decided at 50 s
  EXPECT_TRUE(rig.ads->CallsOf("show", AdFormat::Rewarded).empty());
  EXPECT_FALSE(RequestDecidedAt(rig, 79.9));
  EXPECT_TRUE(RequestDecidedAt(rig, 80.0));
}

TEST(InterstitialSpacing, ReadyIsStillNeededAndNoLoadIsStarted) {
  AdsRig rig;
  rig.RunToTime(60.0);
  const auto loads = rig.ads->CallsOf("load", AdFormat::Interstitial).size();
  rig.ads->isReady[AdFormat::Interstitial] = false;
  rig.showAds->ShowInterstitial();
  rig.world.Frames(2);
  EXPECT_TRUE(rig.ads->CallsOf("show", AdFormat::Interstitial).empty());
  EXPECT_EQ(rig.ads->CallsOf("load", AdFormat::Interstitial).size(), loads);
}

TEST(InterstitialSpacing, TimeradFromTheRemoteKeyAndANegativeStartTime) {
  {
    AdsRig rig;
    spinsight::GlobalVariable::timerad = 0;
    EXPECT_TRUE(RequestDecidedAt(rig, 1.0));
    EXPECT_TRUE(RequestDecidedAt(rig, 1.5));  // nothing closed it: no spacing at all
  }
  {
    AdsRig rig;
    rig.showAds->SetTimeShowAd(-1);
    EXPECT_TRUE(RequestDecidedAt(rig, 1.0));
    rig.ads->RaiseHidden(AdFormat::Interstitial);  // spacing counts again from here
    EXPECT_FALSE(RequestDecidedAt(rig, 2.0));
  }
}

}  // namespace
}  // namespace services_test
