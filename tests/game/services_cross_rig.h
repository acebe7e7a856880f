#pragma once
// QUcrossinstall (with Bridge) in a world, the promotional video fixture, and helpers to
// read the slots and cache files.
#include <optional>
#include <string>

#include "engine/platform/data_folder.h"
#include "services/ads_infor.h"
#include "services/bridge.h"
#include "services/qu_crossinstall.h"
#include "services_world.h"

namespace services_test {

inline std::string FixtureVideo() {
  return engine::ReadWholeFile(std::string(SPINSIGHT_FIXTURES) + "/video/test_pattern.mp4")
      .value_or(std::string());
}

struct CrossRig {
  explicit CrossRig(Overrides overrides = {}) : world(std::move(overrides)) { Start(); }

  void Start() {
    bridge = world.Add<spinsight::Bridge>("Bridge");
    cross = world.Add<spinsight::QUcrossinstall>("QUcrossinstall");
    world.Frame();
  }
  // The next run of the game, over the same preferences and files.
  void Restart() {
    world.Restart();
    Start();
  }
  // Hands the list over as the remote configuration does, and waits for the downloads.
  bool Apply(const std::string& list) {
    cross->InitCrossAds(list);
    world.Frame();
    return world.RunUntil([&] { return cross->ActiveDownloads() == 0; });
  }

  [[nodiscard]] std::string Slot(int slot) const {
    return world.prefs.GetString("adsInfor" + std::to_string(slot));
  }
  void SetSlot(int slot, const spinsight::AdsInfor& record) {
    world.prefs.SetString("adsInfor" + std::to_string(slot), record.ToJson());
  }
  [[nodiscard]] std::optional<std::string> Cache(int id) const {
    return world.dataFolder.ReadFile(spinsight::QUcrossinstall::CacheFileName(id));
  }
  void SetCache(int id, const std::string& bytes) {
    world.dataFolder.WriteFile(spinsight::QUcrossinstall::CacheFileName(id), bytes);
  }

  ServicesWorld world;
  spinsight::Bridge* bridge = nullptr;
  spinsight::QUcrossinstall* cross = nullptr;
};

}  // namespace services_test
