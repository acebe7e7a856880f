/*
 * Owns a complete engine world and steps it on request, so a test decides exactly how many frames
 * pass between an action and its check. Construction installs the loader, starts collecting log
 * lines, fixes the random seed and binds the preferences; a test then instantiates its scene and
 * advances it with the frame helpers. The preferences binding is static and shared by the process,
 * so harnesses should not overlap.
 */
#pragma once
// A headless scene on the simulated clock for the flow, hint and sound tests: every engine
// service a game component reaches, an in-memory preferences store bound to SectionSettings,
// a resource loader on tests/fixtures/flow, and the log lines kept for assertions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/resource_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs_store.h"
#include "engine/platform/random.h"
#include "engine/time/clock.h"
#include "engine/ui/string_table.h"
#include "engine/world/world.h"
#include "game/automation_fields.h"
#include "game/game_kinds.h"
#include "game/section_settings.h"

namespace flowtest {

class Harness {
 public:
  // The loader is built from the world and its log, which works because both members are declared
  // before it; declaration order decides this, not the order written here.
  explicit Harness(std::string dataRoot = SPINSIGHT_FIXTURES "/flow")
      : resources(world.Install(std::make_unique<engine::ResourceLoader>(std::move(dataRoot), &log))) {
    // Added before the rest of the setup so that its log lines are kept too. Errors go into both
    // lists.
    log.AddSink([this](engine::Log::Level level, std::string_view line) {
      listLines.emplace_back(line);
      if (level == engine::Log::Level::Error) listErrors.emplace_back(line);
    });
    random.Seed(7);
    spinsight::AddAutomationFields(world.GetAutomation());
    strings.LoadFolder(SPINSIGHT_DATA_DIR "/locale");
    spinsight::SectionSettings::Bind(&prefs);
    scene = &world.GetScene();
  }
  // Unbinds the store before the world that owns it goes. When one harness replaces another,
  // destroy the old one first, or its destructor clears the binding the new one has just made.
  ~Harness() { spinsight::SectionSettings::Bind(nullptr); }
  // The log sink holds this object's address and the references point into its own world, so a
  // copy would be tied to the original.
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  void Frame() { world.Step(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Frames until `seconds` of game time have passed (rounded to whole frames).
  void RunFor(double seconds) {
    // Rounds instead of truncating: 0.2 s is 12 frames, and 0.13 s, which is 7.8 frames, becomes
    // 8.
    Frames(static_cast<int>(std::lround(seconds / (1.0 / 60.0))));
  }
  [[nodiscard]] double Now() const { return clock.TimeExact(); }

  engine::Node* Instantiate(std::string_view path, engine::Node* parent = nullptr) {
    return resources.Instantiate(path, parent ? parent : scene->Root());
  }

  // Counts whole-line matches, while the next helper accepts the text anywhere in a line.
  [[nodiscard]] int CountLines(std::string_view text) const {
    int n = 0;
    for (const auto& line : listLines)
      if (line == text) ++n;
    return n;
  }
  [[nodiscard]] int CountLinesContaining(std::string_view text) const {
    int n = 0;
    for (const auto& line : listLines)
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  // Must stay the first member: the references below are taken from it during construction, and it
  // has to outlive them.
  engine::World world{nullptr, spinsight::GameKinds()};
  engine::Clock& clock = world.GetClock();
  engine::Log& log = world.GetLog();
  engine::PrefsStore& prefs = world.GetPrefs();
  engine::AudioSystem& audio = world.GetAudio();
  engine::ResourceLoader& resources;
  engine::Input& input = world.GetInput();
  engine::Random& random = world.GetRandom();
  engine::StringTable& strings = world.GetStrings();
  engine::EngineContext& context = world.Context();
  engine::Scene* scene = nullptr;
  std::vector<std::string> listLines;
  std::vector<std::string> listErrors;
};

}  // namespace flowtest
