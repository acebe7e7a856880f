// The promoted-games list ("ID-videoUrl-GameUrl-Name;..." from the remote configuration):
// any text is taken or refused, its downloads end, and the next launch starts cleanly.
#include "fuzz_support.h"
#include "services/bridge.h"
#include "services/qu_crossinstall.h"
#include "services_world.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::KeepOffTheNetwork();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  services_test::ServicesWorld world;
  world.Add<spinsight::Bridge>("Bridge");
  auto* cross = world.Add<spinsight::QUcrossinstall>("QUcrossinstall");
  world.Frame();
  cross->InitCrossAds(std::string(fuzz::AsText(data, size)));
  world.Frame();
  fuzz::Check(world.RunUntil([&] { return cross->ActiveDownloads() == 0; }, 10),
              "downloads end");
  fuzz::Check(cross->CrossAdsTotal() >= 0, "the promotion count is not negative");
  world.Restart();
  world.Add<spinsight::Bridge>("Bridge");
  world.Add<spinsight::QUcrossinstall>("QUcrossinstall");
  world.Frames(2);
  return 0;
}
