// One idle frame (World::Step) of a 500-node scene with a typical mix of small
// components that have every-frame hooks. Goal: under 50 us on one core.
#include <benchmark/benchmark.h>

#include "engine/core/scene.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"
#include "game/game_kinds.h"

namespace {

// Waits for input: idle unless spinning.
class IdleSpinner : public engine::Component {
 public:
  bool isSpinning = false;
  float angle = 0;

 protected:
  void Update() override {
    if (!isSpinning) return;
    angle += 1.0f;
    GetNode()->SetLocalEulerAngles({0, 0, angle});
  }
};

// Counts down a timer that is not running.
class IdleTimer : public engine::Component {
 public:
  float remaining = 0;

 protected:
  void Update() override {
    if (remaining <= 0) return;
    remaining -= 0.016f;
  }
};

// Checks a flag on another component each frame, as a highlight does.
class Watcher : public engine::Component {
 public:
  IdleSpinner* watched = nullptr;
  bool isHighlighted = false;

 protected:
  void Update() override {
    const bool want = watched && watched->isSpinning;
    if (want != isHighlighted) isHighlighted = want;
  }
};

// No every-frame work at all (most components in a real scene).
class Plain : public engine::Component {};

struct SceneOf500 {
  SceneOf500() {
    // 10 panels x 7 rows x 6 cells + headers: a shallow, wide tree like a level board.
    int count = 0;
    for (int p = 0; p < 10; ++p) {
      engine::Node* panel = scene.Root()->CreateChild("Panel" + std::to_string(p));
      panel->AddComponent<Plain>();
      ++count;
      for (int r = 0; r < 7; ++r) {
        engine::Node* row = panel->CreateChild("Row" + std::to_string(r));
        row->AddComponent<IdleTimer>();
        ++count;
        for (int c = 0; c < 6 && count < 500; ++c) {
          engine::Node* cell = row->CreateChild("Cell" + std::to_string(c));
          auto* spinner = cell->AddComponent<IdleSpinner>();
          cell->AddComponent<Plain>();
          if (c % 2 == 0) cell->AddComponent<Watcher>()->watched = spinner;
          if (c % 3 == 0) cell->AddComponent<IdleTimer>();
          ++count;
        }
      }
    }
    while (count < 500) {
      scene.Root()->CreateChild("Extra" + std::to_string(count))->AddComponent<Plain>();
      ++count;
    }
    nodes = count;
    // A first frame runs the before-first-frame hooks.
    world.Step();
  }
  engine::World world{nullptr, spinsight::GameKinds()};
  engine::Scene& scene = world.GetScene();
  int nodes = 0;
};

void BM_IdleFrame(benchmark::State& state) {
  SceneOf500 s;
  for (auto _ : state) {
    s.world.Step();
  }
  state.counters["nodes"] = s.nodes;
  state.counters["components"] = static_cast<double>(s.scene.LiveComponentCount());
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
