/*
 * Checks what happens from ShowAd to the close of a full-screen ad, first without a scene and then
 * with the drawn overlay. Ready brings a network to the point where one ad can be shown, and the
 * tests then step frames and compare the recorded events. The state of the network changes inside
 * the call, while the callbacks come on a following frame. The scene tests work through buttons
 * found by node name, as a player or the automation would.
 */
#include <gtest/gtest.h>

#include "ad_event_recorder.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/world/world.h"
#include "sdk/ads/test_ad_network.h"
#include "sdk_test_support.h"

namespace {

using sdk::AdFormat;
using Names = std::vector<std::string>;

class AdShows : public StandaloneServices {
 protected:
  sdk::TestAdNetwork& Ads() { return static_cast<sdk::TestAdNetwork&>(Get().Ads()); }
  // A started network with one ad of `format` ready, and a recorder attached afterwards.
  void Ready(AdFormat format, const std::string& unit) {
    Ads().SetSdkKey(std::string(86, 'k'));
    Ads().Initialize();
    RunFor(0.5);
    Ads().LoadAd(format, unit);
    RunFor(1);
    ASSERT_TRUE(Ads().IsAdReady(format, unit));
    // Attached after the load, so the recorded names begin with the show and hold no "loaded"
    // entry.
    events = std::make_unique<AdEventRecorder>(Ads(), clock);
  }
  std::unique_ptr<AdEventRecorder> events;
};

TEST_F(AdShows, AnInterstitialReportsItsImpressionAndClosesItselfWhenHeadless) {
  Ready(AdFormat::Interstitial, "inter");
  const double shown = clock.TimeExact();
  Ads().ShowAd(AdFormat::Interstitial, "inter");
  // The ad is used up and the screen taken at once, but no callback may run before the next frame.
  EXPECT_TRUE(Ads().IsShowingFullScreen());
  EXPECT_FALSE(Ads().IsAdReady(AdFormat::Interstitial, "inter"));
  EXPECT_TRUE(events->listEntry.empty()) << "callbacks ran inside ShowAd";
  Frame();
  EXPECT_EQ(events->Names(), (Names{"INTER displayed", "INTER revenue"}));
  EXPECT_DOUBLE_EQ(events->listEntry[1].info.revenue, 0.0125);

  RunFor(3);
  EXPECT_FALSE(Ads().IsShowingFullScreen());
  EXPECT_EQ(events->Names(), (Names{"INTER displayed", "INTER revenue", "INTER hidden"}));
  // The ad closes itself after three seconds; the tolerance is two frames of 1/60 s.
  EXPECT_NEAR(events->Find("INTER hidden")->time - shown, 3.0, 2.0 / 60);
}

TEST_F(AdShows, WithoutAutoCloseAnInterstitialWaitsForItsCloseButton) {
  settings.Set("ads.auto_close", "false");
  Ready(AdFormat::Interstitial, "inter");
  Ads().ShowAd(AdFormat::Interstitial, "inter");
  // Ten times the three seconds after which an interstitial would otherwise close itself.
  RunFor(30);
  EXPECT_TRUE(Ads().IsShowingFullScreen());
  // Closing follows the same rule as showing: the hidden event waits for the next frame.
  Ads().CloseFullScreen();
  EXPECT_EQ(events->Names().back(), "INTER revenue");
  Frame();
  EXPECT_EQ(events->Names().back(), "INTER hidden");
}

// One way for a rewarded video to end. The reward needs both the grant switch on and a full run,
// and it comes before the hidden event.
struct RewardCase {
  const char* label;
  bool isGranted;
  bool isClosedEarly;
  Names expected;
};

TEST_F(AdShows, ARewardedVideoGrantsItsRewardOnlyWhenRunToItsEndWithGrantOn) {
  const RewardCase cases[] = {
      {"granted", true, false,
       {"REWARDED displayed", "REWARDED revenue", "REWARDED reward", "REWARDED hidden"}},
      {"grant off", false, false, {"REWARDED displayed", "REWARDED revenue", "REWARDED hidden"}},
      {"closed early", true, true, {"REWARDED displayed", "REWARDED revenue", "REWARDED hidden"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Dropping the services gives each case a new network, so Ready can start and load from the
    // beginning. Ready also replaces the recorder, which was tied to the network now gone.
    services.reset();
    Ready(AdFormat::Rewarded, "rv");
    Ads().SetRewardGranted(c.isGranted);
    Ads().ShowAd(AdFormat::Rewarded, "rv");
    // The video lasts about five seconds: 4.9 is just before its end and the 0.2 below passes it.
    // The early case closes at 2 s instead.
    RunFor(c.isClosedEarly ? 2 : 4.9);
    EXPECT_TRUE(Ads().IsShowingFullScreen());
    EXPECT_EQ(events->Find("REWARDED reward"), nullptr);
    if (c.isClosedEarly) Ads().CloseFullScreen();
    RunFor(0.2);
    EXPECT_FALSE(Ads().IsShowingFullScreen());
    EXPECT_EQ(events->Names(), c.expected);
  }
}

TEST_F(AdShows, ShowingWhatIsNotReadyFailsOnTheNextFrame) {
  Ready(AdFormat::Interstitial, "inter");
  // No rewarded ad was ever loaded, so the show fails without taking the screen.
  Ads().ShowAd(AdFormat::Rewarded, "rv");
  EXPECT_FALSE(Ads().IsShowingFullScreen());
  EXPECT_TRUE(events->listEntry.empty());
  Frame();
  EXPECT_EQ(events->Names(), Names{"REWARDED displayFailed"});

  // One full-screen ad at a time.
  Ads().ShowAd(AdFormat::Interstitial, "inter");
  Ads().LoadAd(AdFormat::AppOpen, "open");
  // One second is enough to load the app-open ad but less than the three an interstitial stays up,
  // so the screen is still taken when the second show is tried.
  RunFor(1);
  Ads().ShowAd(AdFormat::AppOpen, "open");
  Frame();
  EXPECT_EQ(events->Names().back(), "APPOPEN displayFailed");
  EXPECT_EQ(Ads().ShowingFormat(), AdFormat::Interstitial);
}

TEST_F(AdShows, AShownAdCanBeLoadedAgainOnlyAfterItCloses) {
  Ready(AdFormat::Interstitial, "inter");
  Ads().ShowAd(AdFormat::Interstitial, "inter");
  Ads().LoadAd(AdFormat::Interstitial, "inter");
  // Had the load during the show been accepted, its one second would be over by now. The missing
  // event proves it was dropped, not put off until the close.
  RunFor(3.1);
  EXPECT_EQ(events->Find("INTER loaded"), nullptr);
  Ads().LoadAd(AdFormat::Interstitial, "inter");
  RunFor(1.1);
  EXPECT_NE(events->Find("INTER loaded"), nullptr);
}

// The drawn ad in a scene: a top canvas with a close button the automation can click.
class AdOverlayInScene : public SdkTest {
 protected:
  AdOverlayInScene() = default;
  // The clock moves first, so everything in Update sees the time of the new frame.
  void Frame() {
    clock.Tick();
    scene.Update();
    scene.EndFrame();
  }
  // The 1e-9 stops a sum of 1/60 steps that falls just short of `end` from costing an extra frame;
  // 0.5 s is 30 frames.
  void RunFor(double seconds) {
    const double end = clock.TimeExact() + seconds;
    while (clock.TimeExact() + 1e-9 < end) Frame();
  }
  std::vector<engine::Button*> ButtonsNamed(const std::string& name) {
    // Inactive or disabled buttons are left out, so an overlay that is hidden counts as gone.
    std::vector<engine::Button*> out;
    for (auto* b : scene.FindAll<engine::Button>())
      if (b->GetNode()->Name() == name && b->IsActiveAndEnabled()) out.push_back(b);
    return out;
  }
  engine::Scene& scene = world.GetScene();
};

TEST_F(AdOverlayInScene, TheCloseButtonEndsTheAdAndTheOverlayGoes) {
  settings.Set("ads.auto_close", "0");
  auto& services = sdk::Services::Of(scene);
  EXPECT_EQ(&sdk::Services::Of(scene), &services);
  auto& ads = services.Ads();
  // Attached before the load here, so the list starts with "INTER loaded".
  AdEventRecorder events(ads, clock);
  ads.SetSdkKey(std::string(86, 'k'));
  ads.Initialize();
  RunFor(0.5);
  ads.LoadAd(AdFormat::Interstitial, "inter");
  RunFor(1);
  EXPECT_TRUE(ButtonsNamed("AdCloseButton").empty());

  ads.ShowAd(AdFormat::Interstitial, "inter");
  Frame();
  auto buttons = ButtonsNamed("AdCloseButton");
  ASSERT_EQ(buttons.size(), 1u);
  ButtonsNamed("AdClickButton").at(0)->Click();
  // The click ends the show at once; the overlay and the events are checked a frame later.
  buttons[0]->Click();
  EXPECT_FALSE(ads.IsShowingFullScreen());
  Frame();
  EXPECT_TRUE(ButtonsNamed("AdCloseButton").empty());
  EXPECT_EQ(events.Names(),
            (Names{"INTER loaded", "INTER displayed", "INTER revenue", "INTER clicked", "INTER hidden"}));
}

TEST_F(AdOverlayInScene, TheDebuggerListsUnitsAndClosesWithItsButton) {
  auto& ads = sdk::Services::Of(scene).Ads();
  ads.SetSdkKey(std::string(86, 'k'));
  ads.Initialize();
  RunFor(0.5);
  ads.LoadAd(AdFormat::Rewarded, "rv-unit");
  ads.ShowMediationDebugger();
  // A single frame is far less than the load time, so the unit is still listed as loading.
  Frame();
  auto& test = static_cast<sdk::TestAdNetwork&>(ads);
  EXPECT_NE(test.DebuggerText().find("REWARDED rv-unit: loading"), std::string::npos);
  auto close = ButtonsNamed("DebuggerCloseButton");
  ASSERT_EQ(close.size(), 1u);
  close[0]->Click();
  Frame();
  EXPECT_FALSE(test.IsDebuggerShowing());
  EXPECT_TRUE(ButtonsNamed("DebuggerCloseButton").empty());
}

}  // namespace
