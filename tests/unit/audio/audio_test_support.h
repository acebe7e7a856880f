#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"

namespace engine {
inline void PrintTo(AudioMode mode, std::ostream* os) {
  *os << (mode == AudioMode::Headless ? "Headless" : mode == AudioMode::Paced ? "Paced" : "Device");
}
}  // namespace engine

namespace audio_test {

inline std::string FixturePath(const std::string& name) {
  return std::string(SPINSIGHT_FIXTURES) + "/audio/" + name;
}

inline std::shared_ptr<engine::AudioClip> LoadClip(const std::string& name) {
  std::string error;
  auto clip = engine::AudioClip::FromFile(FixturePath(name), error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Opens `audio` for `mode`; the device mode on SDL's dummy driver, whatever the machine has.
inline engine::AudioOutput OpenForTest(engine::AudioSystem& audio, engine::AudioMode mode) {
  ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  return audio.Open(mode);
}

// Collects log lines.
struct LogLines {
  explicit LogLines(engine::Log& log) {
    log.SetStderr(false);
    log.AddSink([this](engine::Log::Level level, std::string_view line) {
      (level == engine::Log::Level::Error ? errors : infos).emplace_back(line);
    });
  }
  std::vector<std::string> infos;
  std::vector<std::string> errors;
};

// A scene on the simulated clock with an audio system in its context.
class AudioWorld {
 public:
  explicit AudioWorld(engine::AudioMode mode)
      : audio(world.GetAudio()), scene(world.GetScene()) {
    log.SetStderr(false);
    output = OpenForTest(audio, mode);
  }

  // One frame, in the game's order: the clock ticks, the scene and then the audio update.
  void Frame() { world.Step(); }
  void Advance(double seconds) {
    const auto frames = static_cast<int>(std::lround(seconds / clock.Step()));
    for (int i = 0; i < frames; ++i) Frame();
  }

  engine::World world;
  engine::Log& log = world.GetLog();
  engine::SimulatedClock& clock = static_cast<engine::SimulatedClock&>(world.GetClock());
  engine::AudioSystem& audio;
  engine::AudioOutput output = engine::AudioOutput::Closed;
  engine::EngineContext& context = world.Context();
  engine::Scene& scene;
};

// One AudioSource on a node of its own, in a world of the test's audio mode.
class SourceTest : public ::testing::TestWithParam<engine::AudioMode> {
 protected:
  explicit SourceTest(const char* nodeName)
      : world(GetParam()),
        source(world.scene.Root()->CreateChild(nodeName)->AddComponent<engine::AudioSource>()) {}
  [[nodiscard]] bool IsMixed() const { return world.output != engine::AudioOutput::Null; }

  AudioWorld world;
  engine::AudioSource* source;
};

// Every test of both outputs runs twice: without a mixer, and with one on SDL's dummy driver.
inline auto BothModes() {
  return ::testing::Values(engine::AudioMode::Headless, engine::AudioMode::Device);
}
inline std::string ModeName(const ::testing::TestParamInfo<engine::AudioMode>& info) {
  return info.param == engine::AudioMode::Headless ? "Null" : "DummyDriver";
}

}  // namespace audio_test
