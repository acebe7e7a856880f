// Queries see where nodes are now: moved, turned, rescaled, reparented or reshaped since the
// last query.
#include <cmath>

#include "physics_fixture.h"

namespace {

using engine::Vec2;

// Nothing is stepped between a move and the next query, so the query itself must pick up the new
// position. The distances are 10 - 4 - 0.5 = 5.5 and then 10 - 6 - 0.5 = 3.5.
TEST_F(PhysicsTest, ColliderMovedBetweenQueriesIsFoundWhereItIsNow) {
  engine::Node* node = MakeNode("mover", {0, 0, 0});
  auto* circle = AddCircle(node, 0.5f);
  EXPECT_EQ(physics.OverlapPoint({0, 0}), circle);
  node->SetPosition({4, 0, 0});
  EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(physics.OverlapPoint({4, 0}), circle);
  auto hit = physics.Linecast({10, 0}, {0, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5.5f, 1e-4);
  node->SetPosition({6, 0, 0});
  hit = physics.Linecast({10, 0}, {0, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 3.5f, 1e-4);
}

// 72 steps of 5 degrees make a full turn, so the last frame must match the first.
TEST_F(PhysicsTest, ItemsFollowATurningSpinFrameByFrame) {
  engine::Node* spin = MakeNode("spin", {1, 2, 0});
  auto* item = AddBox(MakeNode("item", {3, 0, 0}, 0, {1, 1}, spin), {0.5f, 0.5f});
  for (int frame = 0; frame <= 72; ++frame) {
    const float angle = 5.0f * static_cast<float>(frame);
    spin->SetLocalEulerAngles({0, 0, angle});
    const float r = angle * engine::kDegToRad;
    const Vec2 at{1 + 3 * std::cos(r), 2 + 3 * std::sin(r)};
    ASSERT_EQ(physics.OverlapPoint(at), item) << "frame " << frame;
    // The box reaches 0.25 from its centre along the arm, so a point 0.4 further out must miss.
    ASSERT_EQ(physics.OverlapPoint({at.x + 0.4f * std::cos(r), at.y + 0.4f * std::sin(r)}),
              nullptr)
        << "frame " << frame;
    // Stepping every frame mixes the regular sync with the one a query does.
    physics.SyncAndStep();
  }
}

// The fields are written directly, with no call to announce the change, and the next query must
// still notice.
TEST_F(PhysicsTest, ShapeFieldsAndScaleChangesApplyAtTheNextQuery) {
  engine::Node* node = MakeNode("n");
  auto* circle = AddCircle(node, 1);
  EXPECT_EQ(physics.OverlapPoint({1.5f, 0}), nullptr);
  circle->radius = 2;
  EXPECT_EQ(physics.OverlapPoint({1.5f, 0}), circle);
  circle->offset = {10, 0};
  // The circle now spans 8 to 12 on x, so 11.5 is inside and 1.5 is not.
  EXPECT_EQ(physics.OverlapPoint({11.5f, 0}), circle);
  EXPECT_EQ(physics.OverlapPoint({1.5f, 0}), nullptr);

  // The triangle ends at x + y = 1 and the point's local sum is 1.6; the square that replaces it
  // covers the point.
  auto* poly = AddPolygon(MakeNode("p", {0, 20, 0}), {{0, 0}, {1, 0}, {0, 1}});
  EXPECT_EQ(physics.OverlapPoint({0.8f, 20.8f}), nullptr);
  poly->points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(physics.OverlapPoint({0.8f, 20.8f}), poly);

  // Scaled to nothing (a pop-in animation's first frame), then back.
  poly->GetNode()->SetLocalScale({0, 0, 1});
  // A shape with no area must be missed by points and segments alike, though this segment would
  // cross the full-sized square.
  EXPECT_EQ(physics.OverlapPoint({0.5f, 20.5f}), nullptr);
  EXPECT_FALSE(physics.Linecast({-1, 20}, {2, 21}));
  poly->GetNode()->SetLocalScale({3, 3, 1});
  EXPECT_EQ(physics.OverlapPoint({2.5f, 22.5f}), poly);
}

// The local offset of 1 is kept, so the item lands at 10 + 1 = 11, and at 10 - 1 = 9 once b is
// turned half round.
TEST_F(PhysicsTest, ReparentedColliderFollowsItsNewParent) {
  engine::Node* a = MakeNode("a", {0, 0, 0});
  engine::Node* b = MakeNode("b", {10, 0, 0});
  engine::Node* item = MakeNode("item", {1, 0, 0}, 0, {1, 1}, a);
  auto* c = AddCircle(item, 0.5f);
  item->SetParent(b, /*keepWorld=*/false);
  EXPECT_EQ(physics.OverlapPoint({11, 0}), c);
  b->SetLocalEulerAngles({0, 0, 180});
  EXPECT_EQ(physics.OverlapPoint({9, 0}), c);
  EXPECT_EQ(physics.OverlapPoint({1, 0}), nullptr);
}

}  // namespace
