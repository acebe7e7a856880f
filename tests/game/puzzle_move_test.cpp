// Item movement: walking speed and shape, the zero-length walk, the flying target, the
// before-move pose and the walking animation.
#include <string>

#include "engine/anim/skeleton_animation.h"
#include "puzzle_harness.h"

namespace puzzle_test {
namespace {

using ItemMove = PuzzleScene;

// Level 2: the hero walks to the first gem, moved to `distance` units up and to the left.
TEST_F(ItemMove, AWalkTakesFourTenthsOfASecondPerWorldUnitAtAnEvenPace) {
  for (float distance : {0.5f, 1.25f, 3.0f}) {
    Load(2);
    auto* hero = At<DynamicItem>("Hero");
    engine::Node* gem = NodeAt("G1");
    const engine::Vec3 start = hero->GetNode()->Position();
    gem->SetPosition({start.x - 0.6f * distance, start.y + 0.8f * distance, 0});
    hero->CheckTarget({});
    ASSERT_EQ(hero->currentTarget->GetNode(), gem) << distance;

    const float duration = 0.4f * distance;
    int frames = 0;
    bool isHalfwayChecked = false;
    while (gem->ActiveSelf() && frames < 600) {
      Frame();
      ++frames;
      const float travelled = Distance(start, hero->GetNode()->Position());
      if (!isHalfwayChecked && static_cast<float>(frames) * kFrame >= duration / 2) {
        EXPECT_NEAR(travelled, distance * static_cast<float>(frames) * kFrame / duration,
                    distance * kFrame / duration + 1e-3f)
            << distance;
        isHalfwayChecked = true;
      }
    }
    EXPECT_NEAR(static_cast<float>(frames) * kFrame, duration, 1.5f * kFrame) << distance;
    EXPECT_LT(Distance(hero->GetNode()->Position(), gem->Position()), 1e-4f);
  }
}

TEST_F(ItemMove, AZeroLengthWalkStillEndsFromTheTweenOnALaterFrame) {
  Load(2);
  auto* hero = At<DynamicItem>("Hero");
  auto* gem = At<StaticItem>("G1");
  engine::Node* here = level->GetNode()->CreateChild("Here");
  here->SetPosition(hero->GetNode()->Position());
  gem->targetPoint = here;
  int reports = 0;
  hero->CheckTarget([&reports] { ++reports; });
  EXPECT_TRUE(hero->isMoving);
  EXPECT_FALSE(gem->isDetected) << "nothing of the move ends inside the check";
  EXPECT_EQ(reports, 0);
  Frames(2);
  EXPECT_TRUE(gem->isDetected);
  EXPECT_FALSE(gem->GetNode()->ActiveSelf());
  EXPECT_EQ(reports, 1);
}

// Level 4: the coin flies to the hero; then the chained check walks the hero to the spike.
TEST_F(ItemMove, AFlyingTargetComesToTheMoverWhichNeitherWalksNorStartsItsWalkingAnimation) {
  Load(4);
  auto* hero = At<DynamicItem>("Hero");
  auto* coin = At<StaticItem>("Coin");
  auto* rig = At<engine::SkeletonAnimation>("Hero/Idle");
  auto* spin = At<RotateObject>("Spin1");
  const auto spinList = spin->listItemInsideSpin;
  const engine::Vec3 heroAt = hero->GetNode()->Position();
  hero->CheckTarget({});
  ASSERT_EQ(hero->currentTarget, coin);
  EXPECT_EQ(hero->GetNode()->Parent(), coin->GetNode()->Parent());

  Wait(0.5f);  // 1.3 units: 0.52 s
  EXPECT_TRUE(coin->GetNode()->ActiveSelf());
  EXPECT_GT(Distance(coin->GetNode()->Position(), heroAt), 0);
  EXPECT_LT(Distance(coin->GetNode()->Position(), heroAt), 0.05f);
  EXPECT_EQ(hero->GetNode()->Position(), heroAt);
  EXPECT_EQ(rig->CurrentAnimationName(), "idle");
  Frames(2);
  EXPECT_TRUE(coin->isDetected);
  EXPECT_FALSE(coin->GetNode()->ActiveSelf());
  // A claim between two places outside every spin turns the flag on with no spin behind it.
  EXPECT_TRUE(hero->isInsideSpin);
  EXPECT_EQ(hero->parent, nullptr);

  // The chained check, 0.25 s later, leaves no spin list touched while claiming the spike.
  Wait(0.3f);
  ASSERT_EQ(hero->currentTarget->GetNode()->Name(), "Spike");
  EXPECT_FALSE(hero->isInsideSpin);
  EXPECT_EQ(spin->listItemInsideSpin, spinList);
  EXPECT_EQ(rig->CurrentAnimationName(), "walk");
}

// Level 1: the hero shows its ready pose for 0.25 s before it sets off.
TEST_F(ItemMove, TheBeforeMovePoseReplacesThePoseAQuarterSecondBeforeTheWalk) {
  Load(1);
  SetAngle(*At<RotateObject>("Spin1"), 90);
  SetAngle(*At<RotateObject>("SpinSide"), 180);
  SetAngle(*At<RotateObject>("SpinTop"), 90);
  auto* hero = At<DynamicItem>("Spin1/Holder/Hero");
  engine::Node* idle = NodeAt("Spin1/Holder/Hero/Idle");
  engine::Node* ready = NodeAt("Spin1/Holder/Hero/Ready");
  const engine::Vec3 start = hero->GetNode()->Position();
  hero->CheckTarget({});
  ASSERT_TRUE(hero->hasTarget);
  EXPECT_FALSE(idle->ActiveSelf());
  EXPECT_TRUE(ready->ActiveSelf());
  EXPECT_EQ(hero->itemBefore, ready);
  Wait(0.25f);
  EXPECT_EQ(hero->GetNode()->Position(), start);
  Frames(3);
  EXPECT_GT(Distance(hero->GetNode()->Position(), start), 0.01f);
}

}  // namespace
}  // namespace puzzle_test
