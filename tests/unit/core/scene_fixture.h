#pragma once
// A scene on the simulated clock, stepped frame by frame as the app does.
#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"

namespace engine::test {

class SceneFixture : public ::testing::Test {
 protected:
  // One frame of the world: tick, hooks + tasks + tweens, deferred destruction.
  void Frame() { world.Step(); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  Node* Root() { return scene.Root(); }

  World world;
  Clock& clock = world.GetClock();
  EngineContext& context = world.Context();
  Scene& scene = world.GetScene();
};

}  // namespace engine::test
