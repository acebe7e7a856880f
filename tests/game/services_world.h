#pragma once
// A scene with every engine service the service components use (memory preferences, a fresh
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
  explicit ServicesWorld(Overrides overrides = {})
      : dataFolder(folder.Path() / "data") {
    log.AddSink([this](engine::Log::Level level, std::string_view line) {
      lines.push_back({level, std::string(line)});
    });
    settings.LoadFolder(std::filesystem::path(SPINSIGHT_DATA_DIR) / "settings");
    for (auto& [key, value] : overrides) settings.Set(key, value);
    context.clock = &clock;
    context.log = &log;
    context.prefs = &prefs;
    context.resources = &loader;
    context.input = &input;
    context.random = &random;
    context.settings = &settings;
    context.dataFolder = &dataFolder;
    strings.LoadFolder(std::filesystem::path(SPINSIGHT_DATA_DIR) / "locale");
    context.strings = &strings;
    ResetStatics();
    scene = std::make_unique<engine::Scene>(context);
  }
  ServicesWorld(const ServicesWorld&) = delete;
  ServicesWorld& operator=(const ServicesWorld&) = delete;
  ~ServicesWorld() {
    scene.reset();
    ResetStatics();
  }

  // The next run of the game: a new scene over the same preferences and data folder.
  void Restart() {
    scene.reset();
    ResetStatics();
    scene = std::make_unique<engine::Scene>(context);
  }

  [[nodiscard]] sdk::Services& Services() { return sdk::Services::Of(*scene); }

  template <class T>
  T* Add(std::string name) {
    return scene->Root()->CreateChild(std::move(name))->AddComponent<T>();
  }

  void Frame() {
    clock.Tick();
    input.BeginFrame();
    scene->Update();
    scene->EndFrame();
  }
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

  static void ResetStatics() {
    spinsight::GlobalVariable::timerad = spinsight::GlobalVariable::kDefaultTimerad;
    spinsight::QKAdSettings::ClearCache();
    engine::LinkOpener::ClearHistory();
    engine::Reachability::SetOverride(true);
  }

  std::vector<LogLine> lines;
  engine::Log log{false};
  TestFolder folder;
  engine::DataFolder dataFolder;
  engine::SimulatedClock clock;
  engine::Input input;
  engine::PrefsStore prefs;
  engine::Random random{7};
  engine::StringTable strings{&log};
  engine::Settings settings{&log};
  engine::ResourceLoader loader{SPINSIGHT_DATA_DIR, &log};
  engine::EngineContext context;
  std::unique_ptr<engine::Scene> scene;
};

}  // namespace services_test
