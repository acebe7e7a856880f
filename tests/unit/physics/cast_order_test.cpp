// Order of results: along a segment by distance; under a point (and for ties) by z, then
// newest first. And the two ways the game uses them.
#include <vector>

#include "physics_fixture.h"

namespace {

using engine::Collider2D;
using engine::Vec2;

class CastOrder : public PhysicsTest {
 protected:
  // Three colliders on the x axis, created far one first so that creation order and
  // distance disagree.
  void SetUp() override {
    far = AddPolygon(MakeNode("far", {8, 0, 0}), {{-0.5f, -1}, {0.5f, -1}, {0, 1}});
    near = AddCircle(MakeNode("near", {2, 0, 0}), 0.5f);
    middle = AddBox(MakeNode("middle", {5, 0, 0}), {1, 1});
  }
  Collider2D* far = nullptr;
  Collider2D* near = nullptr;
  Collider2D* middle = nullptr;
};

TEST_F(CastOrder, AllHitsComeNearestFirstWithTheirDistances) {
  const auto hits = physics.LinecastAll({0, 0}, {10, 0});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider, near);
  EXPECT_EQ(hits[1].collider, middle);
  EXPECT_EQ(hits[2].collider, far);
  EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4);
  EXPECT_NEAR(hits[1].distance, 4.5f, 1e-4);
  EXPECT_NEAR(hits[2].distance, 7.75f, 1e-4);  // the triangle is half as wide at y = 0
  EXPECT_NEAR(hits[1].fraction, 0.45f, 1e-5);
  EXPECT_NEAR(hits[1].point.x, 4.5f, 1e-4);

  EXPECT_EQ(CastAll({10, 0}, {0, 0}), (std::vector<Collider2D*>{far, middle, near}));
}

TEST_F(CastOrder, FirstHitIsTheNearestEnabledOne) {
  EXPECT_EQ(CastFirst({0, 0}, {10, 0}), near);
  EXPECT_EQ(CastFirst({10, 0}, {0, 0}), far);
  near->SetEnabled(false);
  EXPECT_EQ(CastFirst({0, 0}, {10, 0}), middle);
  EXPECT_EQ(CastAll({0, 0}, {10, 0}), (std::vector<Collider2D*>{middle, far}));
  // A segment that stops short of the others.
  EXPECT_EQ(CastAll({0, 0}, {3, 0}), std::vector<Collider2D*>{});
}

TEST_F(CastOrder, CastStartingInsideSkipsThatColliderOnly) {
  EXPECT_EQ(CastAll({2, 0}, {10, 0}), (std::vector<Collider2D*>{middle, far}));
  EXPECT_EQ(CastFirst({5.2f, 0.1f}, {0, 0}), near);
}

// A mover casts from its own position (inside its own collider) to a target's position:
// the target is reachable only when its collider is the first one on the line.
TEST_F(CastOrder, TargetIsReachableWhenItsColliderComesFirst) {
  auto* mover = AddCircle(MakeNode("mover", {0, 0, 0}), 0.4f);
  auto* target = AddCircle(MakeNode("target", {3.5f, 0, 0}), 0.4f);
  (void)mover;
  EXPECT_EQ(CastFirst({0, 0}, {3.5f, 0}), near);  // blocked
  near->SetEnabled(false);
  EXPECT_EQ(CastFirst({0, 0}, {3.5f, 0}), target);
  EXPECT_EQ(CastFirst({0, 0}, {3.5f, 0})->GetNode()->Name(), "target");
}

TEST_F(PhysicsTest, TiesGoToLowestZThenToTheNewest) {
  auto* back = AddCircle(MakeNode("back", {0, 0, 5}), 1);
  auto* front = AddCircle(MakeNode("front", {0, 0, -5}), 1);
  auto* older = AddCircle(MakeNode("older", {0, 0, 0}), 1);
  auto* newer = AddCircle(MakeNode("newer", {0, 0, 0}), 1);
  const std::vector<Collider2D*> expected{front, newer, older, back};
  EXPECT_EQ(physics.OverlapPoint({0.2f, 0}), front);
  EXPECT_EQ(physics.OverlapPointAll({0.2f, 0}), expected);
  // A zero-length cast lists everything under the point in the same order.
  EXPECT_EQ(CastAll({0.2f, 0}, {0.2f, 0}), expected);
  // Equal distances along a segment break the same way.
  EXPECT_EQ(CastAll({-5, 0}, {5, 0}), expected);
  front->GetNode()->SetLocalPosition({0, 0, 10});
  EXPECT_EQ(physics.OverlapPoint({0.2f, 0}), newer);
}

// A spin switches off its second collider and its items' colliders, then asks what is under
// the pointer: only its press area may answer.
TEST_F(PhysicsTest, PressTestSeesThePressAreaOnlyWithTheOthersOff) {
  engine::Node* spin = MakeNode("spin", {1, 1, 0});
  auto* col = AddCircle(spin, 2);
  auto* spinCol = AddCircle(spin, 1.5f);
  auto* item = AddBox(MakeNode("item", {0.5f, 0, 0}, 0, {1, 1}, spin), {1, 1});
  const Vec2 pointer{1.4f, 1.1f};
  EXPECT_NE(physics.OverlapPoint(pointer), col);  // the newer colliders answer first
  spinCol->SetEnabled(false);
  item->SetEnabled(false);
  EXPECT_EQ(physics.OverlapPoint(pointer), col);
  spinCol->SetEnabled(true);
  item->SetEnabled(true);
  EXPECT_EQ(physics.OverlapPoint({-2, -2}), nullptr);
}

}  // namespace
