// Templates in a running scene: components are created only once every field is set, and only
// when their node is active.
#include <gtest/gtest.h>

#include "assets_test_support.h"
#include "engine/core/scene.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"

namespace assets_test {
namespace {

// A loader fixture with a running world. The list of created names is static and would carry over
// from earlier tests, so each fixture empties it. The world is declared before scene because the
// reference is taken from it.
struct SceneFixture : LoaderFixture {
  SceneFixture() { Probe::listCreated.clear(); }
  engine::World world;
  engine::Scene& scene = world.GetScene();
};

// Late and Early refer to each other, so no build order could have both targets ready; references
// must be set after all the nodes exist. Inner is active itself but sits under the inactive
// Hidden.
constexpr const char* kTree = R"({"name": "Root", "children": [
    {"name": "Late", "components": [{"kind": "Probe", "count": 3, "peer": "Early"}]},
    {"name": "Early", "components": [{"kind": "Probe", "count": 4, "peer": "Late"}]},
    {"name": "Hidden", "active": false, "children": [
      {"name": "Inner", "components": [{"kind": "Probe", "count": 5, "peer": "Late"}]}]}]})";

TEST(TemplateLifecycle, CreatedHooksSeeEveryFieldIncludingReferences) {
  SceneFixture f;
  auto tpl = f.Parse(kTree);
  ASSERT_NE(tpl, nullptr);
  engine::Node* root = f.loader.Instantiate(*tpl, f.scene.Root());
  ASSERT_NE(root, nullptr);
  // The hooks run in authored order. Inner is missing because its parent is inactive.
  EXPECT_EQ(Probe::listCreated, (std::vector<std::string>{"Late", "Early"}));
  for (const char* path : {"Late", "Early"}) {
    auto* p = Get<Probe>(root, path);
    EXPECT_TRUE(p->IsCreated()) << path;
    EXPECT_TRUE(p->isCreatedWithPeer) << path;
    // createdCount starts at -1, so it equals count (3 and 4) only if the hook ran, and ran after
    // the field was set.
    EXPECT_EQ(p->createdCount, p->count) << path;
  }
}

TEST(TemplateLifecycle, InactiveNodesGetCreatedWhenTheyFirstBecomeActive) {
  SceneFixture f;
  engine::Node* root = f.loader.Instantiate(*f.Parse(kTree), f.scene.Root());
  ASSERT_NE(root, nullptr);
  auto* inner = Get<Probe>(root, "Hidden/Inner");
  EXPECT_FALSE(inner->IsCreated());
  // Running a frame is not enough to create it; its parent has to become active.
  f.scene.Update();
  EXPECT_FALSE(inner->IsCreated());
  root->Find("Hidden")->SetActive(true);
  EXPECT_TRUE(inner->IsCreated());
  EXPECT_TRUE(inner->isCreatedWithPeer);
  EXPECT_EQ(inner->createdCount, 5);
  // Switching off and on again must not run the hook a second time, so "Inner" is listed once.
  root->Find("Hidden")->SetActive(false);
  root->Find("Hidden")->SetActive(true);
  EXPECT_EQ(Probe::listCreated, (std::vector<std::string>{"Late", "Early", "Inner"}));
}

TEST(TemplateLifecycle, NothingIsCreatedUnderADetachedParentUntilItJoinsTheScene) {
  SceneFixture f;
  auto holder = std::make_unique<engine::Node>("Detached");
  engine::Node* root = f.loader.Instantiate(*f.Parse(kTree), holder.get());
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(Probe::listCreated.empty());
  // Ownership moves to the scene, but the node itself stays where it is. Joining creates the
  // active components just as building in the scene does, and Inner still waits.
  f.scene.Root()->AddChild(std::move(holder));
  EXPECT_EQ(Probe::listCreated, (std::vector<std::string>{"Late", "Early"}));
}

TEST(TemplateLifecycle, AnInstanceDestroyedInTheSceneTakesItsSubtree) {
  SceneFixture f;
  auto tpl = f.Parse(kTree);
  engine::Node* root = f.loader.Instantiate(*tpl, f.scene.Root());
  const std::size_t live = f.scene.LiveComponentCount();
  // The tree holds three Probes. Inner has not been created yet, so it is not counted.
  EXPECT_EQ(live, 2u);
  root->Destroy();
  // The checks wait until the frame has ended, by which time the node and its components must be
  // gone.
  f.scene.EndFrame();
  EXPECT_EQ(f.scene.Root()->ChildCount(), 0u);
  EXPECT_EQ(f.scene.LiveComponentCount(), 0u);
}

}  // namespace
}  // namespace assets_test
