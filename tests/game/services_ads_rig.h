#pragma once
// Bridge and ShowAds over the fake ad network, the SDK initialised.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "services/bridge.h"
#include "services/show_ads.h"
#include "services_fake_ads.h"
#include "services_world.h"

namespace services_test {

struct AdsRig {
  explicit AdsRig(Overrides overrides = {},
                  bool isInterstitialFailing = false)
      : world(std::move(overrides)) {
    auto fake = std::make_unique<FakeAdNetwork>(world.clock);
    ads = fake.get();
    ads->isFailingLoads[sdk::AdFormat::Interstitial] = isInterstitialFailing;
    world.Services().SetAds(std::move(fake));
    // Created in this order, Bridge drains before ShowAds within a frame.
    bridge = world.Add<spinsight::Bridge>("Bridge");
    showAds = world.Add<spinsight::ShowAds>("ShowAds");
    world.Frames(2);  // first frame: initialisation asked for; second: the SDK reports it
  }

  // Frames until the game clock reads `time`.
  void RunToTime(double time) {
    while (world.clock.TimeExact() < time - 1e-9) world.Frame();
  }

  ServicesWorld world;
  FakeAdNetwork* ads = nullptr;
  spinsight::Bridge* bridge = nullptr;
  spinsight::ShowAds* showAds = nullptr;
};

}  // namespace services_test
