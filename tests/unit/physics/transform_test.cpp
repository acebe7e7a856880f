// Shapes follow the node's world transform: rotation, scale (negative too), offset, parents.
#include <cmath>
#include <numbers>

#include "physics_fixture.h"

namespace {

using engine::Vec2;

constexpr float kSqrt2 = std::numbers::sqrt2_v<float>;

TEST_F(PhysicsTest, BoxRotated45DegreesIsADiamond) {
  auto* box = AddBox(MakeNode("box", {0, 0, 0}, 45), {2, 2});
  EXPECT_EQ(physics.OverlapPoint({1.3f, 0}), box);      // beyond the unrotated box's side
  EXPECT_EQ(physics.OverlapPoint({0.9f, 0.9f}), nullptr);  // inside the unrotated corner
  const auto hit = physics.Linecast({-5, 0.5f}, {5, 0.5f});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.x, -(kSqrt2 - 0.5f), 1e-4);
  EXPECT_NEAR(hit->normal.x, -1 / kSqrt2, 1e-4);
  EXPECT_NEAR(hit->normal.y, 1 / kSqrt2, 1e-4);
}

TEST_F(PhysicsTest, CircleRadiusTakesTheLargerScaleAxis) {
  engine::Node* parent = MakeNode("parent", {0, 0, 0}, 0, {2, 0.5f});
  auto* circle = AddCircle(MakeNode("circle", {}, 0, {1, 1}, parent), 1);
  EXPECT_EQ(physics.OverlapPoint({1.9f, 0}), circle);
  EXPECT_EQ(physics.OverlapPoint({0, 1.9f}), circle);
  EXPECT_EQ(physics.OverlapPoint({2.1f, 0}), nullptr);
  const auto hit = physics.Linecast({0, -5}, {0, 5});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, -2, 1e-4);
  EXPECT_NEAR(circle->WorldShape().radius, 2, 1e-5);
}

TEST_F(PhysicsTest, NegativeScaleMirrorsThePolygon) {
  // A right triangle pointing along +x, mirrored to point along -x.
  auto* tri = AddPolygon(MakeNode("tri", {}, 0, {-1, 1}), {{0, 0}, {2, 0}, {0, 1}});
  EXPECT_EQ(physics.OverlapPoint({-1.5f, 0.2f}), tri);
  EXPECT_EQ(physics.OverlapPoint({1.5f, 0.2f}), nullptr);
  const auto hit = physics.Linecast({-5, 0.2f}, {5, 0.2f});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.x, -1.6f, 1e-4);
  EXPECT_NEAR(hit->normal.x, -1 / std::sqrt(5.0f), 1e-4);
  EXPECT_NEAR(hit->normal.y, 2 / std::sqrt(5.0f), 1e-4);
  // Mirrored circles keep a positive radius.
  auto* circle = AddCircle(MakeNode("c", {10, 0, 0}, 0, {-3, 1}), 1, {1, 0});
  EXPECT_NEAR(circle->WorldShape().radius, 3, 1e-5);
  EXPECT_EQ(physics.OverlapPoint({7, 0}), circle);  // the offset is mirrored too
  EXPECT_EQ(physics.OverlapPoint({13.5f, 0}), nullptr);
}

TEST_F(PhysicsTest, OffsetTurnsWithTheNode) {
  auto* box = AddBox(MakeNode("n", {0, 0, 0}, 90), {1, 1}, {2, 0});
  EXPECT_EQ(physics.OverlapPoint({0, 2}), box);
  EXPECT_EQ(physics.OverlapPoint({2, 0}), nullptr);
}

TEST_F(PhysicsTest, NestedTransformsCompose) {
  engine::Node* parent = MakeNode("parent", {10, 0, 0}, 90);
  auto* box = AddBox(MakeNode("child", {3, 0, 0}, 0, {2, 2}, parent), {1, 1});
  // The child sits at (10, 3) with a 2 × 2 box.
  const auto hit = physics.Linecast({10, 0}, {10, 10});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box);
  EXPECT_NEAR(hit->point.y, 2, 1e-4);
  EXPECT_EQ(physics.OverlapPoint({10.9f, 3.9f}), box);
  EXPECT_EQ(physics.OverlapPoint({11.1f, 3}), nullptr);
}

TEST_F(PhysicsTest, ConcavePolygonLeavesItsNotchEmpty) {
  // A U: a 3 × 2 block with a 1 × 1 notch from the top middle.
  auto* u = AddPolygon(MakeNode("u"), {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2},
                                       {0, 2}});
  EXPECT_EQ(physics.OverlapPoint({1.5f, 1.5f}), nullptr);
  EXPECT_EQ(physics.OverlapPoint({1.5f, 0.5f}), u);
  EXPECT_EQ(physics.OverlapPoint({0.5f, 1.5f}), u);
  // Across the notch: entered once, at its left outer side.
  const auto hits = physics.LinecastAll({-1, 1.5f}, {4, 1.5f});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].point.x, 0, 1e-4);
  // From inside one arm across the notch into the other: the collider holds the start.
  EXPECT_FALSE(physics.Linecast({0.5f, 1.5f}, {2.5f, 1.5f}));
}

TEST_F(PhysicsTest, PolygonWithManyPointsCollidesAsAWhole) {
  std::vector<Vec2> points;
  for (int i = 0; i < 20; ++i) {
    const float t = static_cast<float>(i) * 2 * std::numbers::pi_v<float> / 20;
    points.push_back({2 * std::cos(t), 2 * std::sin(t)});
  }
  auto* poly = AddPolygon(MakeNode("poly", {5, 5, 0}), points);
  for (int i = 0; i < 20; ++i) {
    const float t = (static_cast<float>(i) + 0.5f) * 2 * std::numbers::pi_v<float> / 20;
    EXPECT_EQ(physics.OverlapPoint({5 + 1.8f * std::cos(t), 5 + 1.8f * std::sin(t)}), poly) << i;
  }
  EXPECT_EQ(CastAll({0, 5}, {10, 5}).size(), 1u);
}

}  // namespace
