// Spins: the snap on release, one spin driving another, taps, and releases the spins must not
// see.
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "puzzle_harness.h"

namespace puzzle_test {
namespace {

using SpinSnap = PuzzleScene;

// Level 5 with its movers' lists emptied: nothing ever moves, so one level serves every
// release. The tap lands in the gap between the four spins.
TEST_F(SpinSnap, AReleaseSnapsToTheNearestQuarterTurnWithHalfwayRoundingAwayFromZero) {
  struct Case {
    float released;
    float rest;
  };
  const Case cases[] = {{44.9f, 0},   {45, 90},    {-45, -90},   {134, 90},  {135, 180},
                        {-135, -180}, {180, 180},  {-44.9f, 0},  {100, 90},  {-100, -90},
                        {0, 0},       {90, 90},    {-170, -180}, {10, 0}};
  Load(5);
  for (const char* mover : {"Hero", "Pet", "Pup"}) At<DynamicItem>(mover)->listTarget.clear();
  auto* spin = At<RotateObject>("SpinBL");
  for (const Case& c : cases) {
    SetAngle(*spin, c.released);
    Tap({0, 0});
    EXPECT_FLOAT_EQ(spin->rotationZ, c.released);
    Wait(0.1f);
    Frame();
    EXPECT_LT(AngleGap(spin->GetCurrentRotationZ(), c.rest), 1e-3f) << c.released;
    EXPECT_FALSE(spin->isMousePressed);
  }
}

TEST_F(SpinSnap, TheSnapTakesATenthOfASecond) {
  Load(5);
  auto* spin = At<RotateObject>("SpinTR");
  SetAngle(*spin, 40);
  Tap({0, 0});
  Frames(3);  // halfway, linear
  EXPECT_NEAR(spin->GetCurrentRotationZ(), 20, 0.5f);
  Frames(3);
  EXPECT_NEAR(spin->GetCurrentRotationZ(), 0, 1e-3f);
}

TEST_F(SpinSnap, TwoSpinsOneDrivingTheOtherRestOnTheSameQuarterTurn) {
  struct Case {
    float turned;
    float rest;
  };
  const Case cases[] = {{100, 90}, {-130, -90}, {170, 180}, {30, 0}};
  for (const Case& c : cases) {
    Load(3);
    auto* driver = At<RotateObject>("SpinA");
    auto* driven = At<RotateObject>("SpinB");
    SetAngle(*driven, -90);  // the driven spin takes the driver's angle, not its change
    Turn(*driver, c.turned, 20, [&] {
      EXPECT_LT(AngleGap(driven->GetCurrentRotationZ(), driver->GetCurrentRotationZ()), 1e-3f);
    });
    EXPECT_LT(AngleGap(driver->GetCurrentRotationZ(), c.turned), 0.05f) << c.turned;
    EXPECT_TRUE(driver->isMousePressed);
    EXPECT_FALSE(driven->isMousePressed);
    Release(Grab("SpinA"));
    Wait(0.1f);
    Frame();
    EXPECT_LT(AngleGap(driver->GetCurrentRotationZ(), c.rest), 1e-3f) << c.turned;
    EXPECT_LT(AngleGap(driven->GetCurrentRotationZ(), c.rest), 1e-3f) << c.turned;
  }
}

TEST_F(SpinSnap, AHeldSpinIsHighlightedByItsModeAndDrivesItsNeighboursToo) {
  Load(3);
  At<DynamicItem>("Pet")->listTarget.clear();  // it would set off after the first release
  auto* spinA = At<RotateObject>("SpinA");  // Scale, driving SpinB
  auto* spinB = At<RotateObject>("SpinB");  // Border
  const auto lit = loader.Load<engine::Sprite>("sprites/puzzle/disc_lit");
  const auto plain = loader.Load<engine::Sprite>("sprites/puzzle/disc");
  Press(Grab("SpinA"));
  Wait(0.1f);
  Frame();
  EXPECT_NEAR(spinA->GetNode()->LocalScale().x, 1.1f, 1e-4f);
  EXPECT_NEAR(spinB->GetNode()->LocalScale().x, 1.1f, 1e-4f) << "the driver's mode counts";
  EXPECT_EQ(spinB->spinSprite->sprite, plain);
  Release(Grab("SpinA"));
  Wait(0.1f);
  Frame();
  EXPECT_NEAR(spinA->GetNode()->LocalScale().x, 1.0f, 1e-4f);

  Press(Grab("SpinB"));
  EXPECT_EQ(spinB->spinSprite->sprite, lit);
  EXPECT_NEAR(spinA->GetNode()->LocalScale().x, 1.0f, 1e-4f);
  Release(Grab("SpinB"));
  EXPECT_EQ(spinB->spinSprite->sprite, plain);
}

// Level 1: the hero's flag stays hidden behind SpinTop's wall, so the check claims nothing and
// reports at once; its report moves the three-step hint on.
TEST_F(SpinSnap, ATapSnapsWhereTheSpinIsAndRunsTheChecksAndOneHintStep) {
  Load(1);
  Wait(0.2f);  // the first levels show their hint by themselves first
  auto* spin1 = At<RotateObject>("Spin1");
  SetAngle(*spin1, 100);
  SetAngle(*At<RotateObject>("SpinSide"), 180);
  auto* hero = At<DynamicItem>("Spin1/Holder/Hero");
  ASSERT_EQ(level->CurrentHintStep(), 0);

  Tap(Grab("Spin1"));
  EXPECT_FALSE(spin1->isMousePressed);
  Wait(0.1f);
  Frame();
  EXPECT_LT(AngleGap(spin1->GetCurrentRotationZ(), 90), 1e-3f);
  EXPECT_FALSE(hero->hasTarget);
  EXPECT_FALSE(hero->isChecked) << "the check ran and reported";
  EXPECT_FALSE(game->blockSpam);
  EXPECT_TRUE(level->isCheckedHint);
  // Step 0 (Spin1 at 90) and step 1 (SpinSide at 180) both pass: one call moves on once.
  EXPECT_EQ(level->CurrentHintStep(), 1);
}

// Level 3 at 90: the hero sees its flag; the pet, with nothing to look for, finds nothing. All
// three spins snap, so the routine runs three times.
TEST_F(SpinSnap, LaterSnapsStopAtAMoverStillMovingAndKeepTheRewardedActionsRefused) {
  Load(3);
  auto* hero = At<DynamicItem>("SpinA/Holder/Hero");
  auto* pet = At<DynamicItem>("Pet");
  pet->listTarget.clear();
  SetAngle(*At<RotateObject>("SpinA"), 80);
  SetAngle(*At<RotateObject>("SpinB"), 80);
  Tap({0, -4});
  Wait(0.1f);
  Frame();
  ASSERT_TRUE(hero->isMoving);
  EXPECT_TRUE(hero->isChecked);
  EXPECT_FALSE(pet->isChecked) << "checked by the first snap only, and reported";
  EXPECT_TRUE(game->blockSpam) << "set again by the later snaps, which stop at the hero";
}

// Level 3: the hero walks to the pad for 1.2 s while a spin is held, turned a little. SpinA
// drives SpinB; SpinB alone shows its hold by its border.
TEST_F(SpinSnap, AHoldEndsWhenAnItemStartsMovingAndTheSpinsSnapWhereTheyAre) {
  for (const char* held : {"SpinB", "SpinA"}) {
    SCOPED_TRACE(held);
    Load(3);
    auto* spin = At<RotateObject>(held);
    auto* spinB = At<RotateObject>("SpinB");
    const auto lit = loader.Load<engine::Sprite>("sprites/puzzle/disc_lit");
    // SpinA lights up by its scale, and so does the spin it drives.
    const auto isLit = [&] {
      if (spin->highlightMode == RotateObject::HighlightMode::Border)
        return spin->spinSprite->sprite == lit;
      return spin->GetNode()->LocalScale().x > spin->defaultScale.x + 1e-3f;
    };
    Turn(*spin, 30, 10);
    ASSERT_TRUE(spin->isMousePressed);
    ASSERT_TRUE(isLit());
    ASSERT_NEAR(spinB->GetCurrentRotationZ(), 30, 1);
    auto* hero = At<DynamicItem>("SpinA/Holder/Hero");
    hero->listTarget = {At<StaticItem>("Pad")};
    hero->CheckTarget({});
    ASSERT_TRUE(hero->isMoving);

    const engine::Vec2 centre = spin->GetNode()->Position().XY();
    MoveTo({centre.x, centre.y - 1});  // no drag either
    Wait(0.3f);
    EXPECT_FALSE(spin->isMousePressed);
    EXPECT_FALSE(isLit());
    EXPECT_NEAR(spin->GetCurrentRotationZ(), 0, 1e-3f) << "snapped to the nearest quarter turn";
    EXPECT_NEAR(spinB->GetCurrentRotationZ(), 0, 1e-3f);
    Release({centre.x, centre.y - 1});

    Wait(1.2f);
    ASSERT_FALSE(level->ExistsAnObjectIsMoving());
    // A touch far away, which the spin's angle would follow if it were still held.
    Press({0, -4});
    MoveTo({0.5f, -4});
    Release({0.5f, -4});
    Wait(0.2f);
    EXPECT_FALSE(spin->isMousePressed);
    EXPECT_NEAR(spin->GetCurrentRotationZ(), 0, 1e-3f);
  }
}

TEST_F(SpinSnap, ItemsOnASpinStayUprightWhileItTurnsAndSnaps) {
  Load(3);
  auto* spinA = At<RotateObject>("SpinA");
  // Nobody sets off when the snap opens the way: every item stays on its spin.
  At<DynamicItem>("SpinA/Holder/Hero")->listTarget.clear();
  At<DynamicItem>("Pet")->listTarget.clear();
  std::vector<engine::Node*> carried;
  for (const char* path : {"SpinA/Holder/Hero", "SpinA/Holder2/Flower", "SpinB/Holder/Goal",
                           "SpinB/Holder3/Cup"})
    carried.push_back(NodeAt(path));
  const auto expectUpright = [&](const char* when) {
    for (const engine::Node* node : carried)
      EXPECT_LT(AngleGap(node->EulerAngles().z, 0), 1e-3f) << node->Name() << " " << when;
  };
  const engine::Vec3 flowerBefore = NodeAt("SpinA/Holder2/Flower")->Position();
  Turn(*spinA, 70, 14, [&] { expectUpright("turning"); });
  // The flower went round with the spin.
  const engine::Vec3 flowerAfter = NodeAt("SpinA/Holder2/Flower")->Position();
  EXPECT_GT(Distance(flowerBefore, flowerAfter), 0.5f);
  Release(Grab("SpinA"));
  for (int i = 0; i < 8; ++i) {
    expectUpright("snapping");
    Frame();
  }
  EXPECT_LT(AngleGap(spinA->GetCurrentRotationZ(), 90), 1e-3f);
}

}  // namespace
}  // namespace puzzle_test
