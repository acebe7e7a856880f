// What each kind of tween drives.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time/tween.h"
#include "unit/core/scene_fixture.h"

namespace engine {
namespace {

// Runs each kind of tween for a known number of frames and compares the driven value with one
// worked out by hand, usually half way and at the end. At 60 frames a second, 0.5 s is 30 frames,
// so 15 frames is the midpoint. The first fixture puts its node under a moved, turned and scaled
// parent, so that mixing up world and local space gives a visibly wrong number. PathTween uses a
// plain node and checks distance covered along several legs.
class TweenTargets : public test::SceneFixture {
 protected:
  // Built by a lambda because node, declared after it, needs a finished parent. The transform maps
  // local (5, 0, 0) to world (100, 10, 0): doubled to 10, turned from x to y, then shifted by 100.
  Node* parent = [this] {
    Node* p = Root()->CreateChild("parent");
    p->SetLocalPosition({100, 0, 0});
    p->SetLocalEulerAngles({0, 0, 90});
    p->SetLocalScale({2, 2, 1});
    return p;
  }();
  Node* node = parent->CreateChild("n");
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TweenTargets, MoveInWorldOrLocalSpace) {
  scene.Tweens().Move(node, {100, 10, 0}, 0.5f).SetEase(Ease::Linear);
  Frames(15);
  ExpectNear(node->Position(), {100, 5, 0});
  Frames(15);
  ExpectNear(node->Position(), {100, 10, 0});
  ExpectNear(node->LocalPosition(), {5, 0, 0});

  scene.Tweens().Move(node, {1, 0, 0}, 0.5f, true).SetEase(Ease::Linear);
  Frames(15);
  // The local move starts from where the world move ended, x = 5, so half way to 1 is 3.
  ExpectNear(node->LocalPosition(), {3, 0, 0});
  Frames(15);
  EXPECT_EQ(node->LocalPosition(), (Vec3{1, 0, 0}));
}

struct TurnCase {
  float from, to, halfWay;
};

// World Z goes the shortest way round; exactly opposite turns counter-clockwise.
constexpr TurnCase kTurns[] = {
    {170, -170, 180}, {-170, 170, 180}, {10, -10, 0}, {-90, 90, 0},
    {90, -90, 180},   {0, 90, 45},      {350, 10, 0}, {-135, 135, 180},
};

TEST_F(TweenTargets, RotationTakesTheShortestWay) {
  for (const TurnCase& c : kTurns) {
    Node* n = Root()->CreateChild("spin");
    n->SetEulerAngles({0, 0, c.from});
    scene.Tweens().Rotate(n, {0, 0, c.to}, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    // Compares the wrapped difference, not the angles, since 180 and -180 are the same turn. For
    // 170 to -170 the short way is 20 degrees, with 180 in the middle.
    EXPECT_NEAR(std::abs(NormalizeAngle(n->EulerAngles().z - c.halfWay)), 0.0f, 1e-3)
        << c.from << " -> " << c.to;
    Frames(15);
    EXPECT_NEAR(NormalizeAngle(n->EulerAngles().z - c.to), 0.0f, 1e-3) << c.from << " -> " << c.to;
  }
}

TEST_F(TweenTargets, RotationIsInWorldSpaceUnderARotatedParent) {
  scene.Tweens().Rotate(node, {0, 0, 180}, 0.1f);
  Frames(6);
  EXPECT_NEAR(std::abs(node->EulerAngles().z), 180.0f, 1e-3);
  // The parent already contributes 90 of the 180 degrees, which leaves 90 for the local angle.
  EXPECT_NEAR(node->LocalEulerAngles().z, 90.0f, 1e-3);
}

TEST_F(TweenTargets, ScaleIsLocal) {
  scene.Tweens().Scale(node, {3, 3, 0}, 0.1f).SetEase(Ease::Linear);
  Frames(3);
  ExpectNear(node->LocalScale(), {2, 2, 0.5f});
  Frames(3);
  EXPECT_EQ(node->LocalScale(), (Vec3{3, 3, 0}));
}

struct Alpha : AlphaTarget {
  float GetAlpha() const override { return a; }
  void SetAlpha(float v) override { a = v; }
  float a = 1;
};

TEST_F(TweenTargets, FadeAndGenericValues) {
  // The tweens hold a pointer to alpha and references to v. Both locals have to last until the
  // tweens finish, which the 30 frames below ensure.
  Alpha alpha;
  scene.Tweens().Fade(&alpha, 0.0f, 0.5f).SetEase(Ease::InQuad);
  Vec3 v{};
  scene.Tweens().Vector([&] { return v; }, [&](Vec3 x) { v = x; }, {2, 4, 6}, 0.5f)
      .SetEase(Ease::Linear);
  Frames(15);
  // InQuad at half time gives 0.5 × 0.5 = 0.25 of the way, so alpha falls from 1 to 0.75.
  EXPECT_NEAR(alpha.a, 0.75f, 1e-5);
  ExpectNear(v, {1, 2, 3});
  Frames(15);
  EXPECT_EQ(alpha.a, 0.0f);
  EXPECT_EQ(v, (Vec3{2, 4, 6}));
}

class PathTween : public test::SceneFixture {
 protected:
  Node* node = Root()->CreateChild("hand");
  int completes = 0;
};

TEST_F(PathTween, ConstantSpeedFromTheCurrentPositionThroughEachWaypoint) {
  // Legs of length 3, 1 and 4 (total 8) covered in 0.8 s: 10 units a second.
  node->SetPosition({0, 0, 0});
  scene.Tweens()
      .Path(node, {{3, 0, 0}, {3, 1, 0}, {-1, 1, 0}}, 0.8f)
      .SetEase(Ease::Linear)
      .OnComplete([&] { ++completes; });
  struct Sample {
    int frames;  // since the previous sample
    Vec3 at;
  };
  // Running totals are 12, 21 and 27 frames, or 2, 3.5 and 4.5 units. That is 2 along the first
  // leg, half way up the second, and 0.5 into the third, so x = 3 - 0.5.
  const Sample samples[] = {{12, {2, 0, 0}}, {9, {3, 0.5f, 0}}, {6, {2.5f, 1, 0}}};
  for (const Sample& s : samples) {
    Frames(s.frames);
    ExpectNear(node->Position(), s.at);
  }
  EXPECT_EQ(completes, 0);
  // Brings the total to 48 frames, which is exactly 0.8 s.
  Frames(21);
  EXPECT_EQ(node->Position(), (Vec3{-1, 1, 0}));
  EXPECT_EQ(completes, 1);
  Frames(30);
  EXPECT_EQ(completes, 1);
}

TEST_F(PathTween, LocalWaypointsAndRepeatedPoints) {
  Node* p = Root()->CreateChild("p");
  p->SetLocalPosition({50, 50, 0});
  p->SetLocalScale({2, 2, 1});
  node->SetParent(p, false);
  node->SetLocalPosition({0, 0, 0});
  scene.Tweens()
      .Path(node, {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}}, 0.4f, true)
      .SetEase(Ease::Linear);
  // The first leg and the repeated point have no length, so the path measures 4 units over 24
  // frames. After 18 frames 3 units are done: 2 across and 1 up. The parent doubles that and adds
  // 50, giving (54, 52).
  Frames(18);
  ExpectNear(node->LocalPosition(), {2, 1, 0});
  ExpectNear(node->Position(), {54, 52, 0});
  Frames(6);
  EXPECT_EQ(node->LocalPosition(), (Vec3{2, 2, 0}));
}

TEST_F(PathTween, StartsFromWhereTheNodeIsWhenItsDelayEnds) {
  node->SetPosition({0, 0, 0});
  scene.Tweens().Path(node, {{0, 10, 0}}, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
  node->SetPosition({0, 5, 0});
  // The first 15 frames use up the delay. The next 15 cover half of the way from y = 5 to 10, not
  // from the 0 it had at the call.
  Frames(15 + 15);
  ExpectNear(node->Position(), {0, 7.5f, 0});
}

}  // namespace
}  // namespace engine
