/*
 * Takes the ad and messaging services through their usual steps and searches each captured log
 * line for the sdk key and the push token. The steps run once with a well-formed key and once with
 * a malformed one, as the second is reported in its own way.
 */
#include <gtest/gtest.h>

#include "ad_event_recorder.h"
#include "sdk/ads/test_ad_network.h"
#include "sdk/messaging/inbox_messaging.h"
#include "sdk_test_support.h"

namespace {

// Runs everything that touches the key and the token, then scans every log line.
class Secrets : public StandaloneServices {};

TEST_F(Secrets, NeitherTheSdkKeyNorThePushTokenReachesTheLog) {
  const std::string keys[] = {
      "Zq8" + std::string(80, 'x') + "9-_",  // well formed, 86 characters
      "short-secret-key-value",              // malformed: logged as such, not shown
  };
  for (const auto& key : keys) {
    // Drops the set used with the previous key, so the next Get builds a new one.
    services.reset();
    auto& ads = static_cast<sdk::TestAdNetwork&>(Get().Ads());
    ads.SetSdkKey(key);
    ads.Initialize();
    RunFor(0.5);
    ads.ShowMediationDebugger();
    ads.LoadAd(sdk::AdFormat::Rewarded, "rv");
    RunFor(1);
    ads.ShowAd(sdk::AdFormat::Rewarded, "rv");
    RunFor(6);
    EXPECT_EQ(ads.DebuggerText().find(key), std::string::npos);

    auto& push = static_cast<sdk::InboxMessaging&>(Get().GetMessaging());
    std::string heard;
    push.AddTokenHandler([&](const std::string& token) { heard = token; });
    (void)push.SubscribeAsync("com.example.spin");
    RunFor(0.1);
    // An empty token would be found in any line and make the search below meaningless.
    ASSERT_FALSE(push.Token().empty());
    EXPECT_EQ(heard, push.Token());

    for (const auto& line : AllLines()) {
      EXPECT_EQ(line.find(key), std::string::npos) << line;
      EXPECT_EQ(line.find(push.Token()), std::string::npos) << line;
    }
  }
  // Shows that the log was really written at both points, so the searches did not pass on silence.
  EXPECT_TRUE(LogContains("malformed"));
  EXPECT_TRUE(LogContains("registration token issued"));
}

}  // namespace
