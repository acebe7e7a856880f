// Colliders are re-read from their nodes only when something they depend on changed: their
// shape, their node's transform or activity, or any ancestor's.
#include "physics_fixture.h"

namespace {

TEST_F(PhysicsTest, MovingAParentMovesTheChildsColliderForQueries) {
  engine::Node* board = MakeNode("board");
  engine::Node* frame = MakeNode("frame", {}, 0, {1, 1}, board);
  auto* box = AddBox(MakeNode("item", {2, 0, 0}, 0, {1, 1}, frame), {1, 1});
  EXPECT_EQ(physics.OverlapPoint({2, 0}), box);
  physics.SyncAndStep();

  board->SetLocalPosition({0, 5, 0});  // two levels up
  EXPECT_EQ(physics.OverlapPoint({2, 0}), nullptr);
  EXPECT_EQ(physics.OverlapPoint({2, 5}), box);
  frame->SetLocalScale({2, 2, 1});
  EXPECT_EQ(physics.OverlapPoint({4, 5}), box);
  EXPECT_EQ(physics.OverlapPoint({2, 5}), nullptr);
  board->SetActive(false);
  EXPECT_EQ(physics.OverlapPoint({4, 5}), nullptr);
  board->SetActive(true);
  EXPECT_EQ(physics.OverlapPoint({4, 5}), box);
}

TEST_F(PhysicsTest, OnlyCollidersWhoseInputsChangedAreReRead) {
  engine::Node* spin = MakeNode("spin");
  engine::Node* still = MakeNode("still", {10, 0, 0});
  auto* turning = AddBox(MakeNode("a", {2, 0, 0}, 0, {1, 1}, spin), {1, 1});
  auto* resting = AddCircle(MakeNode("b", {}, 0, {1, 1}, still), 0.5f);
  physics.SyncAndStep();
  const auto base = physics.ResyncCount();

  for (int i = 0; i < 5; ++i) physics.SyncAndStep();
  EXPECT_EQ(physics.ResyncCount(), base) << "nothing changed";

  spin->SetLocalEulerAngles({0, 0, 90});
  EXPECT_EQ(physics.OverlapPoint({0, 2}), turning);
  EXPECT_EQ(physics.ResyncCount(), base + 1) << "only the turned collider";

  resting->radius = 1;
  EXPECT_EQ(physics.OverlapPoint({10.8f, 0}), resting);
  EXPECT_EQ(physics.ResyncCount(), base + 2) << "only the reshaped collider";

  // Switched off and on by its own flag: no re-read needed to answer either way.
  resting->SetEnabled(false);
  EXPECT_EQ(physics.OverlapPoint({10, 0}), nullptr);
  resting->SetEnabled(true);
  EXPECT_EQ(physics.OverlapPoint({10, 0}), resting);
  EXPECT_EQ(physics.ResyncCount(), base + 2);

  turning->GetNode()->SetParent(still, /*keepWorld=*/false);
  EXPECT_EQ(physics.OverlapPoint({12, 0}), turning);
  EXPECT_EQ(physics.ResyncCount(), base + 3) << "reparented";
}

}  // namespace
