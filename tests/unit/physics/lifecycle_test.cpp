// Colliders join their scene's physics world when created and leave it when destroyed.
#include "engine/assets/registry.h"
#include "engine/world/engine_kinds.h"
#include "physics_fixture.h"

namespace {

// Destroy only marks the node; EndFrame removes it, and the collider on its child goes with it.
TEST_F(PhysicsTest, DestroyedNodeLeavesTheWorldAtTheEndOfTheFrame) {
  engine::Node* node = MakeNode("n");
  auto* c = AddCircle(MakeNode("child", {}, 0, {1, 1}, node), 1);
  AddCircle(MakeNode("other", {5, 0, 0}), 1);
  EXPECT_EQ(physics.ColliderCount(), 2u);
  node->Destroy();
  EXPECT_EQ(physics.OverlapPoint({0, 0}), c);  // still there during the frame
  scene->EndFrame();
  EXPECT_EQ(physics.ColliderCount(), 1u);
  EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
  // The segment crosses both places, so a stale collider at the origin would make two hits.
  EXPECT_EQ(CastAll({-5, 0}, {10, 0}).size(), 1u);
}

// Removing one component leaves its sibling on the same node in place.
TEST_F(PhysicsTest, DestroyedComponentLeavesTheWorld) {
  engine::Node* node = MakeNode("n");
  auto* c = AddCircle(node, 1);
  auto* box = AddBox(node, {1, 1});
  node->DestroyComponent(c);
  scene->EndFrame();
  EXPECT_EQ(physics.ColliderCount(), 1u);
  EXPECT_EQ(physics.OverlapPointAll({0, 0}), std::vector<engine::Collider2D*>{box});
  // (0.8, 0) lies inside the circle of radius 1 but outside the box, which ends at 0.5, so a hit
  // would be the removed circle.
  EXPECT_EQ(physics.OverlapPoint({0.8f, 0}), nullptr);
}

// Adding a collider to an inactive node does not register it; activation does.
TEST_F(PhysicsTest, ColliderJoinsWhenItsNodeFirstBecomesActiveInTheScene) {
  engine::Node* node = MakeNode("n");
  node->SetActive(false);
  auto* c = AddCircle(node, 1);
  EXPECT_EQ(physics.ColliderCount(), 0u);
  node->SetActive(true);
  EXPECT_EQ(physics.ColliderCount(), 1u);
  EXPECT_EQ(physics.OverlapPoint({0, 0}), c);

  // Built outside the scene, then attached.
  auto loose = std::make_unique<engine::Node>("loose");
  // Outside a scene there is no physics world to join, so the count stays at 1 until the node is
  // attached.
  auto* d = AddCircle(loose.get(), 1);
  loose->SetLocalPosition({5, 0, 0});
  EXPECT_EQ(physics.ColliderCount(), 1u);
  // The scene takes ownership of the node, which keeps d valid although loose is empty afterwards.
  scene->Root()->AddChild(std::move(loose));
  EXPECT_EQ(physics.OverlapPoint({5, 0}), d);
}

// The physics world outlives the scene it served and is queried again here; node pointers from
// before the restart must not be used.
TEST_F(PhysicsTest, SceneTeardownEmptiesTheWorld) {
  for (int i = 0; i < 10; ++i) AddCircle(MakeNode("n", {static_cast<float>(i), 0, 0}), 0.3f);
  EXPECT_EQ(physics.ColliderCount(), 10u);
  world.RestartScene();
  EXPECT_EQ(physics.ColliderCount(), 0u);
  EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
}

// There is nothing to compare: the test passes by reaching its end. The circle joined the first
// world and the box the second, so destroying their node makes each leave under different
// conditions.
TEST(PhysicsWorldLifetime, WorldGoneBeforeItsSceneOrAbsent) {
  engine::World world;
  engine::Node* node = world.GetScene().Root()->CreateChild("n");
  node->AddComponent<engine::CircleCollider2D>();
  world.Install(std::make_unique<engine::PhysicsWorld>());  // the first physics world goes
  node->AddComponent<engine::BoxCollider2D>();  // joins the new one
  node->Destroy();
  world.GetScene().EndFrame();
  world.RestartScene();  // no use of the vanished world
  SUCCEED();
}

// A kind without a create function can be looked up but not built, which is how the shared base
// stays abstract.
TEST(ColliderKinds, ShapesAreRegisteredAsCollider2D) {
  const auto& registry = engine::EngineKinds()->registry;
  const engine::KindInfo* base = registry.Find("Collider2D");
  ASSERT_NE(base, nullptr);
  EXPECT_FALSE(base->create);  // abstract
  for (const char* name : {"CircleCollider2D", "BoxCollider2D", "PolygonCollider2D"}) {
    SCOPED_TRACE(name);
    const engine::KindInfo* kind = registry.Find(name);
    ASSERT_NE(kind, nullptr);
    ASSERT_TRUE(kind->create);
    auto made = kind->create();
    EXPECT_EQ(made->KindName(), name);
    // The relation is checked twice, on the built object and on the kind's own record, and both
    // must agree.
    EXPECT_TRUE(base->isInstance(*made));
    EXPECT_TRUE(kind->IsA(*base));
    // The fields shared by all shapes must be found through each shape's own kind.
    EXPECT_NE(kind->FindField("offset"), nullptr);
    EXPECT_NE(kind->FindField("isTrigger"), nullptr);
  }
  EXPECT_NE(registry.Find("CircleCollider2D")->FindField("radius"), nullptr);
  EXPECT_NE(registry.Find("BoxCollider2D")->FindField("size"), nullptr);
  EXPECT_NE(registry.Find("PolygonCollider2D")->FindField("points"), nullptr);
}

}  // namespace
