// World::Step runs the phases of a frame in the order written on World.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/null_renderer.h"
#include "engine/time/task.h"
#include "engine/time/tween.h"
#include "engine/time/tween_manager.h"
#include "engine/world/world.h"

namespace {

using Journal = std::vector<std::string>;

// Notes each frame's hook, and whether the input of that frame was already in.
class HookProbe : public engine::Component {
 public:
  // Set by the test before the first Step, because Update dereferences it without a check.
  Journal* journal = nullptr;
  // Null means Update destroys nothing, which lets one frame pass before the node is doomed.
  engine::Node* doomed = nullptr;

 protected:
  void Update() override {
    // The press is injected before Step, so the longer text appears only if the input phase ran
    // ahead of the hooks in the same frame.
    journal->push_back(Context().input->GetButtonDown() ? "hooks, pointer down" : "hooks");
    // Requested during the hooks, yet the test expects "destruction" last: Destroy only marks the
    // node, and OnDestroyed has to wait for the end of the frame.
    if (doomed) doomed->Destroy();
  }
};

class DestroyProbe : public engine::Component {
 public:
  Journal* journal = nullptr;

 protected:
  void OnDestroyed() override { journal->push_back("destruction"); }
};

class RenderProbe : public engine::NullRenderer {
 public:
  explicit RenderProbe(Journal* journal) : journal_(journal) {}
  // Clear stands for the whole rendering phase, so a frame that cleared twice would put two
  // entries in the journal and fail the exact comparison.
  void Clear(engine::Color) override { journal_->push_back("rendering"); }

 private:
  Journal* journal_;
};

// Never finishes by itself. It waits before its first entry, so starting it writes nothing, and
// each later resume adds one "tasks".
engine::Task EveryFrame(Journal* journal) {
  for (;;) {
    co_await engine::NextFrame{};
    journal->push_back("tasks");
  }
}

TEST(WorldStep, RunsInputHooksTasksTweensRenderingThenDestruction) {
  Journal journal;
  engine::World world;
  world.Install(std::make_unique<RenderProbe>(&journal));
  // There is no window here, and without this call Step would leave out rendering, as the next
  // test shows.
  world.SetRenderEveryFrame(true);
  engine::Scene& scene = world.GetScene();

  auto* hooks = scene.Root()->CreateChild("Hooks")->AddComponent<HookProbe>();
  hooks->journal = &journal;
  engine::Node* doomed = scene.Root()->CreateChild("Doomed");
  doomed->AddComponent<DestroyProbe>()->journal = &journal;
  auto* owner = scene.Root()->CreateChild("Owner")->AddComponent<engine::Component>();
  scene.Tasks().Start(owner, EveryFrame(&journal));
  // At 100 seconds the timer far outlasts the two steps, so its update callback is still running
  // in the frame that is checked.
  scene.Tweens().Timer(100.0f).SetOwner(owner).OnUpdate([&journal] { journal.push_back("tweens"); });
  world.Step();  // the first frame also runs the before-first-frame hooks
  // Drops what the first frame wrote, leaving exactly one frame to compare.
  journal.clear();

  // Set only now, so that the destruction falls in the second frame, the one whose journal is
  // kept.
  hooks->doomed = doomed;
  world.GetInput().InjectPress(10, 10);
  world.Step();
  // The whole journal is compared, so a phase that is missing, repeated or out of order fails
  // alike.
  EXPECT_EQ(journal, (Journal{"hooks, pointer down", "tasks", "tweens", "rendering", "destruction"}));
  EXPECT_EQ(scene.Find("Doomed"), nullptr);
}

TEST(WorldStep, RendersOnlyWhenAskedWithoutAWindow) {
  Journal journal;
  engine::World world;
  world.Install(std::make_unique<RenderProbe>(&journal));
  world.Step();
  EXPECT_TRUE(journal.empty());
  // Render called directly draws even though Step, with the same settings, just drew nothing.
  world.Render();
  EXPECT_EQ(journal, Journal{"rendering"});
}

TEST(WorldStep, EveryServiceIsThereBeforeAnythingIsInstalled) {
  engine::World world;
  const engine::EngineContext& c = world.Context();
  // The services have unrelated types; casting each to const void* lets one list and one loop
  // check them all.
  for (const void* service : {static_cast<const void*>(c.clock), static_cast<const void*>(c.log),
                              static_cast<const void*>(c.prefs), static_cast<const void*>(c.resources),
                              static_cast<const void*>(c.input), static_cast<const void*>(c.physics),
                              static_cast<const void*>(c.renderer), static_cast<const void*>(c.audio),
                              static_cast<const void*>(c.random), static_cast<const void*>(c.settings),
                              static_cast<const void*>(c.http), static_cast<const void*>(c.dataFolder)})
    EXPECT_NE(service, nullptr);
  // Off-scene components reach null objects too, never a missing service.
  engine::Node loose("Loose");
  // The node was never put under a scene's root, so its component gets a context other than the
  // world's, still with a log in it.
  auto* component = loose.AddComponent<engine::Component>();
  EXPECT_NE(component->Context().log, nullptr);
  EXPECT_NE(&component->Context(), &world.Context());
}

}  // namespace
