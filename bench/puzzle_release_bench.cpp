// One release on the four-spin fixture level: every spin snaps from 20 degrees back to 0 and,
// as each snap ends, every mover checks every line to its targets (none is visible there, so
// each check goes through the whole list). Timed: the release frame and the frames of the snap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/resource_loader.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"
#include "game/game_controller.h"
#include "game/game_kinds.h"
#include "puzzle/dynamic_item.h"
#include "puzzle/level.h"
#include "puzzle/rotate_object.h"

namespace {

class ReleaseWorld {
 public:
  ReleaseWorld() {
    engine::Node* cameraNode = scene.Root()->CreateChild("Camera");
    cameraNode->SetPosition({0, 0, -10});
    camera = cameraNode->AddComponent<engine::Camera>();
    camera->SetScreenSizeOverride(engine::Vec2{720, 1280});
    game = scene.Root()->CreateChild("Game")->AddComponent<spinsight::GameController>();
    game->LoadLevel(5);
    level = game->currentLevel;
    if (level) listSpin = level->GetNode()->GetComponentsInChildren<spinsight::RotateObject>();
    Frame();
  }

  void Frame() { world.Step(); }

  void Release() {
    for (spinsight::RotateObject* spin : listSpin) spin->GetNode()->SetEulerAngles({0, 0, 20});
    // In the gap between the four spins: no press, then a release that every spin sees.
    const engine::Vec3 s = camera->WorldToScreen({0, 0, 0});
    input.InjectPress(s.x, s.y);
    input.InjectRelease(s.x, s.y);
    for (int i = 0; i < 8; ++i) Frame();
  }

  [[nodiscard]] bool IsAnythingClaimed() const {
    for (const auto* item : level->listItem)
      if (const auto* mover = dynamic_cast<const spinsight::DynamicItem*>(item);
          mover && mover->hasTarget)
        return true;
    return false;
  }

  engine::World world{nullptr, spinsight::GameKinds()};
  engine::ResourceLoader& loader = world.Install(std::make_unique<engine::ResourceLoader>(
      std::string(SPINSIGHT_DATA_DIR) + "/../tests/fixtures", &world.GetLog()));
  engine::Input& input = world.GetInput();
  engine::Scene& scene = world.GetScene();
  engine::Camera* camera = nullptr;
  spinsight::GameController* game = nullptr;
  spinsight::Level* level = nullptr;
  std::vector<spinsight::RotateObject*> listSpin;
};

void BM_ReleaseFourSpins(benchmark::State& state) {
  ReleaseWorld world;
  if (!world.level || world.listSpin.size() != 4) {
    state.SkipWithError("the four-spin fixture level did not load");
    return;
  }
  for (auto _ : state) world.Release();
  if (world.IsAnythingClaimed()) state.SkipWithError("a mover claimed a target");
  if (std::abs(world.listSpin.front()->GetCurrentRotationZ()) > 1e-3f)
    state.SkipWithError("the spins did not snap back");
}
BENCHMARK(BM_ReleaseFourSpins)->Unit(benchmark::kMicrosecond);

}  // namespace
