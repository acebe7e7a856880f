// Neither the ad SDK key nor the push registration token ever reaches the log.
#include <gtest/gtest.h>

#include "sdk/messaging/inbox_messaging.h"
#include "services/bridge.h"
#include "services/qk_ad_settings.h"
#include "services/service_control.h"
#include "services/show_ads.h"
#include "services_world.h"

namespace services_test {
namespace {

TEST(ServiceSecrets, NoLogLineHoldsTheSdkKeyOrThePushToken) {
  // Thirteen characters and 73 more make a key of 86, long and unusual enough not to turn up in a
  // log line by chance.
  const std::string key = "override-key_" + std::string(73, 'q');
  // Both sources of the key are covered: the stored ad settings, and an override from the
  // settings.
  for (const bool isOverridden : {false, true}) {
    ServicesWorld world(isOverridden ? Overrides{{"QKAdSettings.sdkKey", key}} : Overrides{});
    world.Add<spinsight::Bridge>("Bridge");
    world.Add<spinsight::ShowAds>("ShowAds");
    world.Add<spinsight::ServiceControl>("ServiceControl");
    world.RunFor(5);
    // Asking for a reward makes the ad code run and log as well, so the search covers more than
    // the startup lines.
    spinsight::Bridge::instance->ShowReward([] {});
    world.RunFor(10);

    const std::string sdkKey = spinsight::ShowAds::Instance()->sdkKey;
    EXPECT_EQ(sdkKey, isOverridden ? key : spinsight::QKAdSettings::Load(&world.settings).sdkKey);
    auto* inbox = dynamic_cast<sdk::InboxMessaging*>(&world.Services().GetMessaging());
    ASSERT_NE(inbox, nullptr);
    const std::string token = inbox->Token();
    // An empty token would be found at position 0 of every line and make the loop below fail for
    // the wrong reason.
    ASSERT_FALSE(token.empty()) << "the subscription issues a token";
    EXPECT_TRUE(world.HasLine("Received a push registration token"));
    // Without enough lines the loop below would pass having checked next to nothing.
    ASSERT_GT(world.lines.size(), 10u);
    for (const auto& line : world.lines) {
      EXPECT_EQ(line.text.find(sdkKey), std::string::npos) << line.text;
      EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    }
  }
}

}  // namespace
}  // namespace services_test
