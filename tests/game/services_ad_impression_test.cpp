// Every impression's revenue reaches the analytics service as "ad_impression".
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "sdk/analytics/analytics.h"
#include "services_ads_rig.h"

namespace services_test {
namespace {

using sdk::AdFormat;

// One impression is raised per format, and the recorded events must come back in the same order,
// so formats[i] gives the label expected in events[i].
TEST(AdImpression, SixParametersInOrderForEveryFormat) {
  AdsRig rig;
  const AdFormat formats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen,
                              AdFormat::Banner};
  for (const AdFormat format : formats)
    rig.ads->RaiseRevenue(format, {"NetworkA", "unit-" + std::string(sdk::AdFormatLabel(format)),
                                   std::string(sdk::AdFormatLabel(format)), 0.0125});

  const auto events = rig.world.Services().GetAnalytics().Events("ad_impression");
  ASSERT_EQ(events.size(), 4u);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string label(sdk::AdFormatLabel(formats[i]));
    const auto& p = events[i].listParameter;
    // An assertion that stops the test, since the lines below index p up to 5.
    ASSERT_EQ(p.size(), 6u);
    const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value",
                           "currency"};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(p[k].name, names[k]);
    // The platform is not among the raised values; it comes from a setting, which the next test
    // overrides. std::get throws when the variant holds another type, so these reads also fix
    // "value" as a double and the other five as strings.
    EXPECT_EQ(std::get<std::string>(p[0].value), "HouseMediation");
    EXPECT_EQ(std::get<std::string>(p[1].value), "NetworkA");
    EXPECT_EQ(std::get<std::string>(p[2].value), "unit-" + label);
    EXPECT_EQ(std::get<std::string>(p[3].value), label);
    EXPECT_DOUBLE_EQ(std::get<double>(p[4].value), 0.0125);
    EXPECT_EQ(std::get<std::string>(p[5].value), "USD");
  }
}

TEST(AdImpression, ThePlatformNameIsASetting) {
  // The override is handed to the rig's constructor, so it is in the world before ShowAds is
  // created.
  AdsRig rig(Overrides{{"ShowAds.adPlatform", "OtherMediation"}});
  rig.ads->RaiseRevenue(AdFormat::Banner, {"N", "u", "BANNER", 1});
  const auto events = rig.world.Services().GetAnalytics().Events("ad_impression");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(std::get<std::string>(events[0].listParameter[0].value), "OtherMediation");
}

}  // namespace
}  // namespace services_test
