// A headless scene on a simulated clock, with the anim fixtures as the data root.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"

namespace anim_test {

class AnimScene : public ::testing::Test {
 protected:
  // Quarter-second frames keep every sampled time exact in binary.
  static constexpr double kStep = 0.25;

  AnimScene() {
    log.AddSink([this](engine::Log::Level level, std::string_view line) {
      if (level == engine::Log::Level::Error) listError.emplace_back(line);
    });
    // Slot sprites go through the same loader as every sprite.
    loader.RegisterLoader<engine::Sprite>(
        [](const engine::AssetRequest& r) { return engine::Sprite::Load(r.file, r.error); },
        {".png"});
  }

  void Frame() { world.Step(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  // Parses a template from text and puts an instance under the scene root.
  engine::Node* Spawn(const std::string& json) {
    auto tpl = loader.ParseTemplateText(json, "test template");
    EXPECT_TRUE(tpl) << (listError.empty() ? "" : listError.back());
    return tpl ? loader.Instantiate(*tpl, scene.Root()) : nullptr;
  }

  std::vector<std::string> listError;
  engine::World world{std::make_unique<engine::SimulatedClock>(kStep)};
  engine::Clock& clock = world.GetClock();
  engine::Log& log = world.GetLog();
  engine::ResourceLoader& loader =
      world.Install(std::make_unique<engine::ResourceLoader>(std::string(SPINSIGHT_FIXTURES), &log));
  engine::EngineContext& context = world.Context();
  engine::Scene& scene = world.GetScene();
};

// A walker on its own: the fixture skeleton at (10, 0), turned a quarter turn.
inline const char* kWalkerTemplate = R"({
  "name": "Walker", "position": [10, 0, 0], "rotation": 90,
  "components": [{"kind": "SkeletonAnimation", "skeletonData": "anim/walker",
                  "animationName": "walk", "loop": true, "timeScale": 1}]
})";

inline void ExpectNear(engine::Vec3 actual, engine::Vec2 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace anim_test
