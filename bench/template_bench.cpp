// Instantiating a parsed 300-node template (and destroying it again), in and out of a scene.
// Goal: under 0.5 ms per instance.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/assets/registry.h"
#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"
#include "engine/world/engine_kinds.h"
#include "engine/world/world.h"

namespace {

using nlohmann::json;

// Filling an instance covers a float, a node reference and a list; the template leaves steps and
// isDependent out, so they start from the defaults below.
class BenchSpin : public engine::Component {
  SPINSIGHT_KIND(BenchSpin, engine::Component)
 public:
  float speed = 0;
  int steps = 0;
  bool isDependent = false;
  engine::Node* pivot = nullptr;
  std::vector<int> listAngles;

 protected:
  // Adds to a field that is itself registered, so a template giving steps a value would shift this
  // count.
  void Created() override { ++steps; }
};

class BenchLook : public engine::Component {
  SPINSIGHT_KIND(BenchLook, engine::Component)
 public:
  engine::Color tint{};
  engine::Vec3 offset{};
  std::string label;
  int order = 0;
};

class BenchLink : public engine::Component {
  SPINSIGHT_KIND(BenchLink, engine::Component)
 public:
  // The template gives both as node paths although they point to components: the next cell's
  // BenchSpin and the own cell's BenchLook.
  BenchSpin* neighbor = nullptr;
  BenchLook* look = nullptr;
  engine::HandlerList onClick;
  // Named by the template's onClick entries through its registered name. No benchmark here fires
  // onClick, so the body can stay empty.
  void Poke() {}
};

// The quoted names are the keys MakeTemplate writes and need not match the member: listAngles is
// filled from "angles". Renaming a key means changing both places.
SPINSIGHT_REGISTER_KIND(BenchSpin) {
  kind.Field("speed", &BenchSpin::speed)
      .Field("steps", &BenchSpin::steps)
      .Field("isDependent", &BenchSpin::isDependent)
      .Field("pivot", &BenchSpin::pivot)
      .Field("angles", &BenchSpin::listAngles);
}
SPINSIGHT_REGISTER_KIND(BenchLook) {
  kind.Field("tint", &BenchLook::tint)
      .Field("offset", &BenchLook::offset)
      .Field("label", &BenchLook::label)
      .Field("order", &BenchLook::order);
}
SPINSIGHT_REGISTER_KIND(BenchLink) {
  kind.Field("neighbor", &BenchLink::neighbor)
      .Field("look", &BenchLink::look)
      .Field("onClick", &BenchLink::onClick)
      .Operation("Poke", &BenchLink::Poke);
}

// The engine's kinds and this file's.
std::shared_ptr<const engine::Kinds> LocalKinds() {
  // Built on the first call and then shared by every Fixture, so registration is not repeated for
  // each benchmark; the pointer to const keeps users from altering the shared list.
  static const std::shared_ptr<const engine::Kinds> kinds = [] {
    auto k = std::make_shared<engine::Kinds>();
    engine::RegisterEngineKinds(*k);
    // These functions come from the registration macros above and do nothing until called, so a
    // kind added to this file needs its line here too.
    SpinsightRegisterKind_BenchSpin(k->registry);
    SpinsightRegisterKind_BenchLook(k->registry);
    SpinsightRegisterKind_BenchLink(k->registry);
    return std::shared_ptr<const engine::Kinds>(std::move(k));
  }();
  return kinds;
}

// A board: groups of cells, each cell with a holder child, filled up to 300 nodes.
json MakeTemplate() {
  json root = {{"name", "Board"}, {"children", json::array()}};
  // Counts the nodes as they are made, root included: 1 + 19 × (1 + 7 × 2) = 286, so the last loop
  // adds 14 footers, Footer286 to Footer299, to reach 300.
  int count = 1;
  for (int g = 0; g < 19; ++g) {
    const std::string group = "Group" + std::to_string(g);
    json groupNode = {{"name", group},
                      {"position", {g * 1.5, 0}},
                      {"components", {{{"kind", "BenchLook"}, {"label", group}, {"order", g}}}},
                      {"children", json::array()}};
    ++count;
    for (int c = 0; c < 7; ++c) {
      const std::string cell = "Cell" + std::to_string(c);
      // A path leaves out the root's own name, as in "Group3/Cell2". The references below are
      // built from it, so they follow a change to the cell names.
      const std::string self = group + "/" + cell;
      // References run in several directions: pivot down to the child, look and the click target
      // back to the cell itself, neighbor to the next cell, with Cell6 wrapping round to Cell0.
      // Cell0 names Cell1 before it appears in the document, so references cannot all be resolved
      // in reading order. Colours come in two forms, a hex string here and four numbers on the
      // Holder.
      json cellNode = {
          {"name", cell},
          {"position", {0, c * 1.25, 0}},
          {"rotation", c * 15},
          {"components",
           {{{"kind", "BenchSpin"}, {"speed", 90.0}, {"pivot", self + "/Holder"}, {"angles", {0, 90, 180}}},
            {{"kind", "BenchLook"}, {"tint", "#FFCC00"}, {"offset", {0.5, 0.5}}, {"label", cell}},
            {{"kind", "BenchLink"},
             {"neighbor", group + "/Cell" + std::to_string((c + 1) % 7)},
             {"look", self},
             {"onClick", {{{"target", self}, {"kind", "BenchLink"}, {"op", "Poke"}}}}}}},
          {"children",
           {{{"name", "Holder"},
             {"components", {{{"kind", "BenchLook"}, {"tint", {1, 1, 1, 0.5}}, {"order", c}}}}}}}};
      count += 2;
      groupNode["children"].push_back(std::move(cellNode));
    }
    root["children"].push_back(std::move(groupNode));
  }
  for (; count < 300; ++count)
    root["children"].push_back({{"name", "Footer" + std::to_string(count)}});
  return root;
}

// Members are built in the order declared: world has to come before the references taken from it,
// and the constructor body parses once all of them are ready. On destruction tpl is released
// before the world.
struct Fixture {
  Fixture() {
    log.SetStderr(true);
    tpl = loader.ParseTemplate(MakeTemplate(), "bench.json");
  }
  engine::World world{nullptr, LocalKinds()};
  engine::Log& log = world.GetLog();
  engine::ResourceLoader& loader =
      world.Install(std::make_unique<engine::ResourceLoader>(".", &log));
  engine::Scene& scene = world.GetScene();
  std::shared_ptr<const engine::Template> tpl;
};

void BM_InstantiateIntoScene(benchmark::State& state) {
  Fixture f;
  if (!f.tpl) {
    state.SkipWithError("template did not parse");
    return;
  }
  for (auto _ : state) {
    engine::Node* root = engine::Instantiate(*f.tpl, f.scene.Root());
    benchmark::DoNotOptimize(root);
    // Each pass removes its own instance, so the scene does not grow with the iteration count;
    // both calls are inside the timing.
    root->Destroy();
    f.scene.EndFrame();
  }
  state.counters["nodes"] = static_cast<double>(f.tpl->NodeCount());
}
BENCHMARK(BM_InstantiateIntoScene)->Unit(benchmark::kMicrosecond);

// Instantiation alone: the destruction between iterations is not timed.
void BM_InstantiateOnly(benchmark::State& state) {
  Fixture f;
  if (!f.tpl) {
    state.SkipWithError("template did not parse");
    return;
  }
  for (auto _ : state) {
    engine::Node* root = engine::Instantiate(*f.tpl, f.scene.Root());
    benchmark::DoNotOptimize(root);
    // Pausing and resuming cost a little themselves on each pass, so this figure is not exactly
    // the previous benchmark's less the destruction.
    state.PauseTiming();
    root->Destroy();
    f.scene.EndFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateOnly)->Unit(benchmark::kMicrosecond);

// The tree is released when root goes out of scope at the end of each pass, so that is timed too,
// but no scene takes part.
void BM_BuildDetached(benchmark::State& state) {
  Fixture f;
  if (!f.tpl) {
    state.SkipWithError("template did not parse");
    return;
  }
  for (auto _ : state) {
    auto root = engine::Build(*f.tpl);
    benchmark::DoNotOptimize(root.get());
  }
  state.counters["nodes"] = static_cast<double>(f.tpl->NodeCount());
}
BENCHMARK(BM_BuildDetached)->Unit(benchmark::kMicrosecond);

// The document is built once before the loop and is already a JSON tree, so reading text is not
// measured. Each result is a temporary, and dropping it is part of the time.
void BM_ParseTemplate(benchmark::State& state) {
  Fixture f;
  const json doc = MakeTemplate();
  for (auto _ : state) benchmark::DoNotOptimize(f.loader.ParseTemplate(doc, "bench.json"));
}
BENCHMARK(BM_ParseTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
