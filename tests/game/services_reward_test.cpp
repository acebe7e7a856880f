// A rewarded video pays out through ShowAds's queue and then Bridge's, on later frames, and
// only when the viewer earned the reward.
#include <gtest/gtest.h>

#include "services_ads_rig.h"

namespace services_test {
namespace {

using sdk::AdFormat;

TEST(RewardedVideo, PaysOutThroughBothQueuesOnLaterFrames) {
  AdsRig rig;
  rig.ads->isReady[AdFormat::Rewarded] = true;
  int paid = 0;
  rig.bridge->ShowReward([&] { ++paid; });
  EXPECT_TRUE(rig.world.HasLine("ShowReward"));
  EXPECT_TRUE(rig.ads->CallsOf("show", AdFormat::Rewarded).empty());  // queued, not run
  rig.world.Frame();
  ASSERT_EQ(rig.ads->CallsOf("show", AdFormat::Rewarded).size(), 1u);

  rig.ads->RaiseReward();
  EXPECT_EQ(paid, 0) << "never inside the network's callback";
  EXPECT_TRUE(rig.world.HasLine("Rewarded ad received reward"));
  rig.world.Frame();  // ShowAds fires the success event; Bridge drained earlier this frame
  EXPECT_EQ(paid, 0);
  rig.world.Frame();  // Bridge's next drain
  EXPECT_EQ(paid, 1);
  rig.world.Frames(5);
  EXPECT_EQ(paid, 1);
}

TEST(RewardedVideo, TheRewardMayComeAfterTheCloseAndASecondReportPaysAgain) {
  AdsRig rig;
  rig.ads->isReady[AdFormat::Rewarded] = true;
  int paid = 0;
  rig.bridge->ShowReward([&] { ++paid; });
  rig.world.Frame();
  rig.ads->RaiseHidden(AdFormat::Rewarded);
  EXPECT_TRUE(rig.world.HasLine("Rewarded ad hidden"));
  rig.ads->RaiseReward();
  rig.world.Frames(3);
  EXPECT_EQ(paid, 1);
  // The stored success event is not cleared when it fires.
  rig.ads->RaiseReward();
  rig.world.Frames(3);
  EXPECT_EQ(paid, 2);
}

TEST(RewardedVideo, NothingIsPaidWithoutAReadyVideoOrWithoutTheReward) {
  AdsRig rig;
  int paid = 0;
  rig.bridge->ShowReward([&] { ++paid; });  // none ready
  rig.world.Frames(5);
  EXPECT_TRUE(rig.ads->CallsOf("show", AdFormat::Rewarded).empty());

  rig.ads->isReady[AdFormat::Rewarded] = true;
  rig.bridge->ShowReward([&] { ++paid; });
  rig.world.Frame();
  rig.ads->RaiseHidden(AdFormat::Rewarded);  // closed before the reward
  rig.world.Frames(5);
  EXPECT_EQ(paid, 0);
}

TEST(RewardedVideo, AnEarnedRewardPostponesTheNextInterstitial) {
  AdsRig rig;
  rig.RunToTime(100);
  rig.ads->isReady[AdFormat::Rewarded] = true;
  rig.bridge->ShowReward([] {});
  rig.world.Frame();
  rig.RunToTime(120);
  rig.ads->RaiseReward();
  rig.world.Frame();  // the delivery sets the spacing start to now
  rig.ads->isReady[AdFormat::Interstitial] = true;
  rig.RunToTime(140);
  rig.showAds->ShowInterstitial();
  rig.world.Frame();
  EXPECT_TRUE(rig.ads->CallsOf("show", AdFormat::Interstitial).empty());
}

}  // namespace
}  // namespace services_test
