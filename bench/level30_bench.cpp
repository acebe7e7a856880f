// Level 30 (the heaviest level) loaded headless from the game's data. Timed: one headless
// frame at rest (physics sync and step, scene update; goal ≤ 8 µs) and one full render on the
// software renderer at 720 × 1280 (goal ≤ 5 ms). And a level change as the Next button makes
// it: the next level loaded, its first frame stepped and drawn (goal ≤ 20 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/assets/background_jobs.h"
#include "engine/assets/resource_loader.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/software_renderer.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"
#include "game/game_controller.h"
#include "game/game_kinds.h"

namespace {

class LevelWorld {
 public:
  explicit LevelWorld(int id) {
    engine::Node* cameraNode = scene.Root()->CreateChild("Camera");
    cameraNode->SetPosition({0, 0, -10});
    camera = cameraNode->AddComponent<engine::Camera>();
    camera->orthographicSize = 6.4f;
    game = scene.Root()->CreateChild("Game")->AddComponent<spinsight::GameController>();
    game->LoadLevel(id);
    // Let the level settle: start hooks, first layout, any entry tween.
    for (int i = 0; i < 240; ++i) Frame();
    loader.Background().WaitIdle();  // pictures decoded ahead: none is left to run beside the timing
  }

  void Frame() { world.Step(); }

  engine::World world{nullptr, spinsight::GameKinds()};
  engine::Log& log = world.GetLog();
  engine::ResourceLoader& loader =
      world.Install(std::make_unique<engine::ResourceLoader>(SPINSIGHT_DATA_DIR, &log));
  engine::PhysicsWorld& physics = world.GetPhysics();
  engine::Input& input = world.GetInput();
  engine::SoftwareRenderer& renderer =
      world.Install(std::make_unique<engine::SoftwareRenderer>(720, 1280, &log));
  engine::Scene& scene = world.GetScene();
  engine::Camera* camera = nullptr;
  spinsight::GameController* game = nullptr;
};

void BM_Level30HeadlessFrame(benchmark::State& state) {
  LevelWorld world(30);
  if (!world.game->currentLevel) {
    state.SkipWithError("level 30 did not load");
    return;
  }
  for (auto _ : state) world.Frame();
  state.counters["colliders"] = static_cast<double>(world.physics.ColliderCount());
}
BENCHMARK(BM_Level30HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_Level30SoftwareRender(benchmark::State& state) {
  LevelWorld world(30);
  if (!world.game->currentLevel) {
    state.SkipWithError("level 30 did not load");
    return;
  }
  for (auto _ : state) {
    world.camera->Render();
    world.renderer.EndFrame();
    benchmark::DoNotOptimize(world.renderer.Pixels().data());
  }
  state.SetLabel("720x1280");
}
BENCHMARK(BM_Level30SoftwareRender)->Unit(benchmark::kMillisecond);

// The same with the camera a hair further on every frame: no picture lands on texel centres
// (each is sampled between texels) and nothing drawn before can be reused, as while the view
// zooms. Shown for what it costs, beside the resting level above.
void BM_Level30SoftwareRenderMoved(benchmark::State& state) {
  LevelWorld world(30);
  if (!world.game->currentLevel) {
    state.SkipWithError("level 30 did not load");
    return;
  }
  engine::Node* cameraNode = world.camera->GetNode();
  float x = 0;
  for (auto _ : state) {
    x += 1e-4f;
    cameraNode->SetPosition({x, 0, -10});
    world.camera->Render();
    world.renderer.EndFrame();
    benchmark::DoNotOptimize(world.renderer.Pixels().data());
  }
  state.SetLabel("720x1280");
}
BENCHMARK(BM_Level30SoftwareRenderMoved)->Unit(benchmark::kMillisecond);

// Every level in turn, as the Next button loads them, each load followed by 1.5 s at rest as
// a player's click comes after the win; only the load and its first frame (stepped and drawn)
// are timed.
void BM_LevelChangeFrame(benchmark::State& state) {
  LevelWorld world(1);
  int id = 1;
  for (auto _ : state) {
    id = id % 30 + 1;
    world.game->LoadLevel(id);
    world.Frame();
    world.camera->Render();
    world.renderer.EndFrame();
    benchmark::DoNotOptimize(world.renderer.Pixels().data());
    state.PauseTiming();
    for (int i = 0; i < 90; ++i) world.Frame();
    // The game's second at rest is real time: the next level's pictures are decoded by then.
    world.loader.Background().WaitIdle();
    state.ResumeTiming();
  }
  if (!world.game->currentLevel) state.SkipWithError("the level did not load");
}
BENCHMARK(BM_LevelChangeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
