#pragma once
// The flow tests' headless scene for the interface tests of the list and the input helpers,
// over a scratch data root that links the game's scenes, sprites, skeletons and fonts and the
// audio test clips, and holds thirty bare level templates, so that a level button really
// loads its level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "audio/sound_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "flow_harness.h"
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

// The scratch folder is made before the harness opens it.
struct ScratchFirst {
  ScratchData scratch;
};

class World : private ScratchFirst, public flowtest::Harness {
 public:
  World() : flowtest::Harness(scratch.Root()) {}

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
};

}  // namespace uitest
