#pragma once
// A scene on the simulated clock, stepped frame by frame as the app does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"

namespace engine::test {

class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture() {
    log.AddSink([this](Log::Level level, std::string_view line) {
      if (level == Log::Level::Error) listError.emplace_back(line);
    });
  }

  // One frame: tick, hooks + tasks + tweens, deferred destruction.
  void Frame() {
    clock.Tick();
    scene.Update();
    scene.EndFrame();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  Node* Root() { return scene.Root(); }

  SimulatedClock clock;
  Log log{false};
  EngineContext context{.clock = &clock, .log = &log};
  Scene scene{context};
  std::vector<std::string> listError;
};

}  // namespace engine::test
