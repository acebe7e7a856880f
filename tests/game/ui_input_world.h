#pragma once
// A headless scene on the simulated clock for the interface tests of the list and the input
// helpers: every engine service a game component reaches, an in-memory preferences store
// bound to SectionSettings, and the log lines kept. The data root is a scratch folder that
// links the game's scenes, sprites, skeletons and fonts and the audio test clips, and holds
// thirty bare level templates, so that a level button really loads its level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_manager.h"
#include "engine/assets/resource_loader.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs_store.h"
#include "engine/platform/random.h"
#include "engine/time/clock.h"
#include "game/section_settings.h"

namespace uitest {

namespace fs = std::filesystem;

class ScratchData {
 public:
  ScratchData() {
    static std::atomic<int> serial{0};
    root_ = fs::temp_directory_path() /
            ("spinsight_ui_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(root_ / "levels");
    const fs::path data = SPINSIGHT_DATA_DIR, fixtures = SPINSIGHT_FIXTURES;
    for (const char* dir : {"scenes", "sprites", "anim", "fonts"})
      fs::create_directory_symlink(data / dir, root_ / dir);
    fs::create_directory_symlink(fixtures / "audio", root_ / "audio");
    for (int id = 1; id <= spinsight::SectionSettings::TotalLevel; ++id)
      std::ofstream(root_ / "levels" / ("Level_" + std::to_string(id) + ".json"))
          << R"({"name": "Level", "components": [{"kind": "Level"}]})";
  }
  ~ScratchData() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;
  [[nodiscard]] std::string Root() const { return root_.string(); }

 private:
  fs::path root_;
};

class World {
 public:
  World() : log(false), audio(&log, &clock), resources(scratch.Root(), &log) {
    log.AddSink([this](engine::Log::Level level, std::string_view line) {
      listLines.emplace_back(line);
      if (level == engine::Log::Level::Error) listErrors.emplace_back(line);
    });
    context.clock = &clock;
    context.log = &log;
    context.prefs = &prefs;
    context.resources = &resources;
    context.input = &input;
    context.audio = &audio;
    context.random = &random;
    spinsight::SectionSettings::Bind(&prefs);
    scene = std::make_unique<engine::Scene>(context);
  }
  ~World() {
    scene.reset();
    spinsight::SectionSettings::Bind(nullptr);
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void Frame() {
    clock.Tick();
    input.BeginFrame();
    scene->Update();
    audio.Update(clock.TimeExact());
    scene->EndFrame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0))); }
  [[nodiscard]] double Now() const { return clock.TimeExact(); }
  [[nodiscard]] int CountLines(std::string_view text) const {
    int n = 0;
    for (const auto& line : listLines) n += line == text ? 1 : 0;
    return n;
  }

  // A sound manager with its four sources, on the 0.25 s and 0.5 s test clips.
  spinsight::SoundManager* AddSoundManager() {
    auto node = std::make_unique<engine::Node>("SoundManager");
    auto* sound = node->AddComponent<spinsight::SoundManager>();
    auto source = [&](const char* name) {
      return node->CreateChild(name)->AddComponent<engine::AudioSource>();
    };
    const auto shortClip = resources.Load<engine::AudioClip>("audio/tone_stereo_0_25s");
    const auto longClip = resources.Load<engine::AudioClip>("audio/tone_0_5s");
    sound->audioSource = source("Effects");
    sound->backgroundSound = source("Music");
    sound->nextPageLevelAudioSource = source("PageTurn");
    sound->nextPageLevelAudioSource->clip = longClip;
    sound->audioSourceSpin = source("Spin");
    sound->audioSourceSpin->clip = longClip;
    sound->mainButton = sound->backButton = sound->playButton = shortClip;
    sound->listMusicGamePlay = {longClip};
    sound->listMusicMainMenu = {shortClip};
    scene->Root()->AddChild(std::move(node));
    return sound;
  }

  ScratchData scratch;
  engine::SimulatedClock clock;
  engine::Log log;
  engine::PrefsStore prefs;
  engine::AudioSystem audio;
  engine::ResourceLoader resources;
  engine::Input input;
  engine::Random random{7};
  engine::EngineContext context;
  std::unique_ptr<engine::Scene> scene;
  std::vector<std::string> listLines;
  std::vector<std::string> listErrors;
};

}  // namespace uitest
