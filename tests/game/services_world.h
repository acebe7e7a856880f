#pragma once
// A world with every engine service the service components use (memory preferences, a fresh
// data folder, the game's settings and templates, a seeded random), a log that keeps its
// lines, and frame helpers on the simulated clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets/resource_loader.h"
#include "engine/core/context.h"
#include "engine/ui/string_table.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs_store.h"
#include "engine/platform/random.h"
#include "engine/platform/reachability.h"
#include "engine/platform/settings.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"
#include "game/automation_fields.h"
#include "game/game_kinds.h"
#include "sdk/services.h"
#include "services/global_variable.h"
#include "services/qk_ad_settings.h"
#include "unit/platform/test_folder.h"

namespace services_test {

struct LogLine {
  engine::Log::Level level;
  std::string text;
};

// Settings given on top of data/settings/, as the command line's --setting does.
using Overrides = std::vector<std::pair<std::string, std::string>>;

class ServicesWorld {
 public:
  explicit ServicesWorld(Overrides overrides = {}) {
    log.AddSink([this](engine::Log::Level level, std::string_view line) {
      lines.push_back({level, std::string(line)});
    });
    settings.LoadFolder(std::filesystem::path(SPINSIGHT_DATA_DIR) / "settings");
    for (auto& [key, value] : overrides) settings.Set(key, value);
    random.Seed(7);
    spinsight::AddAutomationFields(world.GetAutomation());
    strings.LoadFolder(std::filesystem::path(SPINSIGHT_DATA_DIR) / "locale");
    ResetStatics();
    scene = &world.GetScene();
  }
  ServicesWorld(const ServicesWorld&) = delete;
  ServicesWorld& operator=(const ServicesWorld&) = delete;
  ~ServicesWorld() {
    world.RestartScene();
    ResetStatics();
  }

  // The next run of the game: a new scene over the same preferences and data folder.
  void Restart() {
    world.RestartScene();
    ResetStatics();
    scene = &world.GetScene();
  }

  [[nodiscard]] sdk::Services& Services() { return sdk::Services::Of(*scene); }

  template <class T>
  T* Add(std::string name) {
    return scene->Root()->CreateChild(std::move(name))->AddComponent<T>();
  }

  void Frame() { world.Step(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Frames until `seconds` of game time have passed.
  void RunFor(double seconds) {
    const double end = clock.TimeExact() + seconds - 1e-9;
    while (clock.TimeExact() < end) Frame();
  }
  // Frames until `done` holds, for work that waits on a real server; false after `limit`
  // of wall time.
  bool RunUntil(const std::function<bool()>& done, double limit = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  [[nodiscard]] bool HasLine(std::string_view text) const {
    for (const auto& l : lines)
      if (l.text == text) return true;
    return false;
  }
  [[nodiscard]] int CountLines(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines) n += l.text == text;
    return n;
  }
  [[nodiscard]] std::vector<std::string> LinesStartingWith(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
    return out;
  }
  [[nodiscard]] std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.level == engine::Log::Level::Error) out.push_back(l.text);
    return out;
  }
  // Index of the first line equal to `text` at or after `from`; -1 when none.
  [[nodiscard]] int IndexOf(std::string_view text, int from = 0) const {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
      if (lines[static_cast<std::size_t>(i)].text == text) return i;
    return -1;
  }

  void ResetStatics() {
    spinsight::GlobalVariable::timerad = spinsight::GlobalVariable::kDefaultTimerad;
    spinsight::QKAdSettings::ClearCache();
    world.GetLinks().ClearHistory();
    world.GetReachability().SetOverride(true);
  }

  std::vector<LogLine> lines;
  TestFolder folder;
  engine::World world{nullptr, spinsight::GameKinds()};
  engine::Log& log = world.GetLog();
  engine::DataFolder& dataFolder =
      world.Install(std::make_unique<engine::DataFolder>(folder.Path() / "data"));
  engine::Clock& clock = world.GetClock();
  engine::Input& input = world.GetInput();
  engine::PrefsStore& prefs = world.GetPrefs();
  engine::Random& random = world.GetRandom();
  engine::StringTable& strings = world.GetStrings();
  engine::Settings& settings = world.GetSettings();
  engine::ResourceLoader& loader =
      world.Install(std::make_unique<engine::ResourceLoader>(SPINSIGHT_DATA_DIR, &log));
  engine::EngineContext& context = world.Context();
  engine::Scene* scene = nullptr;
};

}  // namespace services_test
