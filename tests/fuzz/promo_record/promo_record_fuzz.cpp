// The stored promotion records: whatever the preferences hold for the promotion count and
// its slots (the first line is the count, each further line one slot's record), the next
// launch reads them, shows the panel and carries on.
#include <charconv>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "fuzz_support.h"
#include "services/ads_infor.h"
#include "services/bridge.h"
#include "services/qu_crossinstall.h"
#include "services_world.h"

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const auto at = text.find('\n');
    lines.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return lines;
    text.remove_prefix(at + 1);
  }
}

void CheckRoundTrip(std::string_view text) {
  const auto record = spinsight::AdsInfor::FromJson(text);
  if (!record) return;
  const auto again = spinsight::AdsInfor::FromJson(record->ToJson());
  fuzz::Check(again && *again == *record, "a stored record reads back as written");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::KeepOffTheNetwork();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto lines = Lines(fuzz::AsText(data, size));
  services_test::ServicesWorld world;
  auto& prefs = world.prefs;
  int total = 0;
  const auto& count = lines.front();
  if (std::from_chars(count.data(), count.data() + count.size(), total).ec == std::errc())
    prefs.SetInt(spinsight::QUcrossinstall::CROSS_TOTAL, total);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    CheckRoundTrip(lines[i]);
    prefs.SetString(spinsight::QUcrossinstall::CROSS_INFO + std::to_string(i - 1), lines[i]);
  }
  world.Add<spinsight::Bridge>("Bridge");
  auto* cross = world.Add<spinsight::QUcrossinstall>("QUcrossinstall");
  world.Frame();
  cross->ShowCrossAds(world.scene->Root()->CreateChild("Screen"), 0);
  world.Frames(3);
  cross->LoadLinkGame();
  world.Frame();
  return 0;
}
