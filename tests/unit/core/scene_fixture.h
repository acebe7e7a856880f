#pragma once
// A scene on the simulated clock, stepped frame by frame as the app does.
#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/time/clock.h"

namespace engine::test {

class SceneFixture : public ::testing::Test {
 protected:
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
  EngineContext context{.clock = &clock};
  Scene scene{context};
};

}  // namespace engine::test
