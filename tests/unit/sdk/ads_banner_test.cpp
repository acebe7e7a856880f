/*
 * Checks the banner cycle of the test ad network by stepping game time and comparing the recorded
 * callbacks. The fixture sets a ten second refresh, starts the network and only then attaches the
 * recorder. A load takes about one second, and the next one begins ten seconds after the last
 * ended, whether it filled or failed.
 */
#include <gtest/gtest.h>

#include "ad_event_recorder.h"
#include "sdk/ads/test_ad_network.h"
#include "sdk_test_support.h"

namespace {

using sdk::AdFormat;
using Names = std::vector<std::string>;

class Banners : public StandaloneServices {
 protected:
  sdk::TestAdNetwork& Ads() { return static_cast<sdk::TestAdNetwork&>(Get().Ads()); }
  void SetUp() override {
    settings.Set("ads.banner_refresh_seconds", "10");
    Ads().SetSdkKey(std::string(86, 'k'));
    Ads().Initialize();
    RunFor(0.5);
    events = std::make_unique<AdEventRecorder>(Ads(), clock);
  }
  std::unique_ptr<AdEventRecorder> events;
};

TEST_F(Banners, ABannerLoadsRefreshesAndPaysOnceALoadWhileShown) {
  Ads().CreateBanner("banner", sdk::BannerPosition::BottomCenter);
  Ads().SetBannerExtraParameter("banner", "adaptive_banner", "true");
  Ads().SetBannerBackgroundColor("banner", {1, 1, 1, 1});
  Ads().ShowBanner("banner");
  EXPECT_FALSE(Ads().IsBannerShowing("banner")) << "nothing to show before the first load";
  // The load ends at about 1.0 s. ShowBanner was called before that, so the impression is paid
  // along with the load.
  RunFor(1.1);
  EXPECT_TRUE(Ads().IsBannerShowing("banner"));
  EXPECT_EQ(events->Names(), (Names{"BANNER loaded", "BANNER revenue"}));

  Ads().HideBanner("banner");
  EXPECT_FALSE(Ads().IsBannerShowing("banner"));
  // This reaches 12.1 s: first load done at 1, refresh begun at 11, its load done at 12.
  RunFor(11);
  // The refresh loads while hidden: loaded, but no impression.
  EXPECT_EQ(events->Names(), (Names{"BANNER loaded", "BANNER revenue", "BANNER loaded"}));
  Ads().ShowBanner("banner");
  // The repeated call must not pay again: three entries plus one revenue make the four expected
  // below.
  Ads().ShowBanner("banner");
  Frame();
  EXPECT_EQ(events->Names().size(), 4u);
  EXPECT_EQ(events->Names().back(), "BANNER revenue");

  EXPECT_EQ(Ads().BannerExtras("banner").at("adaptive_banner"), "true");
  EXPECT_EQ(Ads().BannerColor("banner"), (engine::Color{1, 1, 1, 1}));
}

TEST_F(Banners, AFailedBannerLoadTriesAgainAtTheNextRefresh) {
  Ads().SetFill(false);
  Ads().CreateBanner("banner", sdk::BannerPosition::BottomCenter);
  RunFor(1.1);
  EXPECT_EQ(events->Names(), Names{"BANNER loadFailed 204"});
  Ads().SetFill(true);
  // At 11.1 s the refresh has begun but its load is still running, so the old failure is still the
  // last entry.
  RunFor(10);
  EXPECT_EQ(events->Names().back(), "BANNER loadFailed 204");
  RunFor(1.1);
  EXPECT_EQ(events->Names().back(), "BANNER loaded");
}

}  // namespace
