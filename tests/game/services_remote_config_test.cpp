// The remote configuration fetched at start: "adduration" becomes the interstitial spacing,
// "ad_inhouse" goes to the cross-promotion, and a failed or throttled fetch applies nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "sdk/remote_config/http_remote_config.h"
#include "services/global_variable.h"
#include "services/qu_crossinstall.h"
#include "services/service_control.h"
#include "services_http_server.h"
#include "services_world.h"

namespace services_test {
namespace {

using spinsight::GlobalVariable;
using spinsight::ServiceControl;

// A world whose remote configuration answers `values` from a file.
struct ConfigRig {
  // The order matters: the file has to exist before the frames that fetch it, and the
  // cross-promotion component is added before ServiceControl so that it is there when the list is
  // handed on.
  explicit ConfigRig(const nlohmann::json& values, bool hasCrossPromotion = false)
      : world(Overrides{{"remote_config_url", (TempPath() / "remote.json").string()}}) {
    // The path is read back from the settings, so the file written is the one the fetch is pointed
    // at. The temporary stream closes, and so flushes, at the end of the statement.
    std::ofstream(world.settings.GetString("remote_config_url")) << values.dump();
    if (hasCrossPromotion) world.Add<spinsight::QUcrossinstall>("QUcrossinstall");
    control = world.Add<ServiceControl>("ServiceControl");
    world.Frames(10);
  }
  static std::filesystem::path TempPath() {
    // The URL is needed to construct the world, so the world's own folder can't hold the file.
    // This static one is shared by every rig in the process, and each rig overwrites remote.json.
    static TestFolder folder;
    return folder.Path();
  }
  ServicesWorld world;
  ServiceControl* control = nullptr;
};

TEST(RemoteConfig, AdDurationBecomesTheInterstitialSpacing) {
  struct Case {
    const char* value;
    bool isParsed;
    float timerad;
  };
  // Surrounding spaces, zero and a negative number are accepted as they stand. Trailing letters,
  // an empty value, a decimal and a word are refused, which leaves the spacing at its default of
  // 30.
  const Case cases[] = {
      {"45", true, 45}, {"  45 ", true, 45}, {"0", true, 0},       {"-5", true, -5},
      {"45s", false, 30}, {"", false, 30},   {"4.5", false, 30},  {"forty", false, 30},
  };
  for (const Case& c : cases) {
    // "zz_later" is listed after "adduration": a parse error stops the pass before it.
    ConfigRig rig({{"adduration", c.value}, {"zz_later", "1"}});
    EXPECT_TRUE(rig.world.HasLine("Fetching data..."));
    EXPECT_TRUE(rig.world.HasLine("Fetch completed successfully!"));
    EXPECT_TRUE(rig.world.HasLine("key: adduration")) << c.value;
    // Each world's constructor resets timerad, so a 30 here is the default and not a value left by
    // the case before.
    EXPECT_FLOAT_EQ(GlobalVariable::timerad, c.timerad) << '"' << c.value << '"';
    EXPECT_EQ(rig.world.HasLine("key: zz_later"), c.isParsed) << '"' << c.value << '"';
    EXPECT_EQ(rig.world.Errors().size(), c.isParsed ? 0u : 1u) << '"' << c.value << '"';
  }
}

TEST(RemoteConfig, TheCrossPromotionListIsAppliedEvenWhenAdDurationFails) {
  // Keys are listed in sorted order: "ad_inhouse" comes before "adduration".
  ConfigRig rig({{"adduration", "45s"}, {"ad_inhouse", "x"}}, true);
  EXPECT_LT(rig.world.IndexOf("key: ad_inhouse"), rig.world.IndexOf("key: adduration"));
  EXPECT_TRUE(rig.world.HasLine("InitCrossAds"));
  EXPECT_FLOAT_EQ(GlobalVariable::timerad, 30);
}

TEST(RemoteConfig, AnEmptyCrossPromotionListIsNotHandedOn) {
  ConfigRig rig({{"adduration", "20"}, {"ad_inhouse", ""}}, true);
  EXPECT_TRUE(rig.world.HasLine("key: ad_inhouse"));
  EXPECT_FALSE(rig.world.HasLine("InitCrossAds"));
  // The spacing of 20 shows that the pass went on after the empty "ad_inhouse" to the key listed
  // behind it.
  EXPECT_FLOAT_EQ(GlobalVariable::timerad, 20);
}

TEST(RemoteConfig, AFailedFetchIsLoggedAndAppliesNothing) {
  // A plain path is read as a file; this one doesn't exist, so the fetch fails without any
  // network.
  ServicesWorld world(Overrides{{"remote_config_url", "/nonexistent/remote.json"}});
  world.Add<ServiceControl>("ServiceControl");
  world.Frames(10);
  EXPECT_TRUE(world.HasLine("Fetch encountered an error."));
  EXPECT_TRUE(world.HasLine("Fetch failed for unknown reason"));
  EXPECT_TRUE(world.LinesStartingWith("key: ").empty());
}

TEST(RemoteConfig, AThrottledFetchLogsItsEndTimeAndAppliesNothing) {
  // Declared before the world, so it is destroyed after it and outlives whatever the world still
  // has under way.
  LoopbackServer server;
  server.ServeStatus("/config", 429);  // no Retry-After: the service throttles for 60 s
  ServicesWorld world(Overrides{{"remote_config_url", server.Url("/config")}});
  // Values made active in an earlier run are not applied either.
  world.dataFolder.WriteFile("remote_config_active.json", R"({"adduration": "12"})");
  // A fixed time makes the logged end predictable: 03:04:05 plus the 60 s throttle is 03:05:05.
  const auto now = std::chrono::sys_days{std::chrono::year{2030} / 1 / 2} +
                   std::chrono::hours(3) + std::chrono::minutes(4) + std::chrono::seconds(5);
  // Swapped in before ServiceControl is added, so that the fetch at start already uses the fixed
  // clock.
  world.Services().SetConfig(std::make_unique<sdk::HttpRemoteConfig>(
      world.context, world.Services().GetDispatcher(), [now] { return now; }));
  world.Add<ServiceControl>("ServiceControl");
  // The reply comes from a real server in wall time, so no fixed number of frames would do. The
  // three frames after it give any wrongly applied value time to show.
  ASSERT_TRUE(world.RunUntil([&] { return world.HasLine("Fetch encountered an error."); }));
  world.Frames(3);
  EXPECT_TRUE(world.HasLine("Fetch throttled until 2030-01-02 03:05:05 UTC"));
  EXPECT_TRUE(world.LinesStartingWith("key: ").empty());
  EXPECT_FLOAT_EQ(GlobalVariable::timerad, 30);
}

}  // namespace
}  // namespace services_test
