// A quarter turn from a key or a gamepad: the release a drag ends with, aimed a quarter on.
#include "puzzle_harness.h"

namespace puzzle_test {
namespace {

using QuarterTurn = PuzzleScene;

// Level 1, as the tap test: SpinSide at 180 hides the hero's flag; a quarter on Spin1 snaps it
// to 90, the check claims nothing and reports, and the hint moves on once.
TEST_F(QuarterTurn, RunsTheSameReleaseAsADragTheSnapTheChecksAndOneHintStep) {
  Load(1);
  Wait(0.2f);
  auto* spin1 = At<RotateObject>("Spin1");
  SetAngle(*spin1, 0);
  SetAngle(*At<RotateObject>("SpinSide"), 180);
  auto* hero = At<DynamicItem>("Spin1/Holder/Hero");
  ASSERT_EQ(level->CurrentHintStep(), 0);

  ASSERT_TRUE(spin1->TurnQuarter(+1));
  EXPECT_FLOAT_EQ(spin1->rotationZ, 90);
  Frames(3);  // turning, counter-clockwise
  EXPECT_GT(spin1->GetCurrentRotationZ(), 10);
  EXPECT_LT(spin1->GetCurrentRotationZ(), 80);
  Wait(0.1f);
  Frame();
  EXPECT_LT(AngleGap(spin1->GetCurrentRotationZ(), 90), 1e-3f);
  EXPECT_LT(AngleGap(At<RotateObject>("SpinSide")->GetCurrentRotationZ(), 180), 1e-3f);
  EXPECT_FALSE(hero->hasTarget);
  EXPECT_FALSE(hero->isChecked) << "the check ran and reported";
  EXPECT_FALSE(game->blockSpam);
  EXPECT_EQ(level->CurrentHintStep(), 1);
}

// Level 3: SpinA drives SpinB, which follows to the same quarter.
TEST_F(QuarterTurn, TheDrivenSpinTurnsAlong) {
  Load(3);
  At<DynamicItem>("Pet")->listTarget.clear();
  auto* spinA = At<RotateObject>("SpinA");
  auto* spinB = At<RotateObject>("SpinB");
  ASSERT_TRUE(spinA->TurnQuarter(-1));
  Wait(0.1f);
  Frame();
  EXPECT_LT(AngleGap(spinA->GetCurrentRotationZ(), -90), 1e-3f);
  EXPECT_LT(AngleGap(spinB->GetCurrentRotationZ(), -90), 1e-3f);
}

// Level 5 with nothing to move: turns add up from the quarter the spin rests on or snaps to,
// so two on consecutive frames are a half turn, and four come round.
TEST_F(QuarterTurn, QuickTurnsAddUpFromTheQuarterBeingSnappedTo) {
  const struct {
    int direction;
    int count;
    float rest;
  } cases[] = {{+1, 2, 180}, {-1, 2, 180}, {-1, 1, -90}, {+1, 3, -90}, {+1, 4, 0}};
  for (const auto& c : cases) {
    Load(5);
    for (const char* mover : {"Hero", "Pet", "Pup"}) At<DynamicItem>(mover)->listTarget.clear();
    auto* spin = At<RotateObject>("SpinBL");
    SetAngle(*spin, 0);
    for (int i = 0; i < c.count; ++i) {
      ASSERT_TRUE(spin->TurnQuarter(c.direction));
      Frame();
    }
    Wait(0.2f);
    EXPECT_LT(AngleGap(spin->GetCurrentRotationZ(), c.rest), 1e-3f)
        << c.count << " turns of " << c.direction;
  }
}

// Whatever makes a press on the spin go unseen refuses the turn too.
TEST_F(QuarterTurn, RefusedWhileAnItemMovesWhileASpinIsHeldAndOnceTheLevelIsOver) {
  Load(3);
  auto* spinA = At<RotateObject>("SpinA");
  auto* hero = At<DynamicItem>("SpinA/Holder/Hero");
  hero->listTarget = {At<StaticItem>("Pad")};
  hero->CheckTarget({});
  ASSERT_TRUE(hero->isMoving);
  EXPECT_FALSE(spinA->TurnQuarter(+1)) << "an item moves";
  Frames(6);
  EXPECT_LT(AngleGap(spinA->GetCurrentRotationZ(), 0), 1e-3f);

  Load(5);
  for (const char* mover : {"Hero", "Pet", "Pup"}) At<DynamicItem>(mover)->listTarget.clear();
  auto* spin = At<RotateObject>("SpinBL");
  Press(Grab("SpinTR"));
  ASSERT_TRUE(At<RotateObject>("SpinTR")->isMousePressed);
  EXPECT_FALSE(spin->TurnQuarter(+1)) << "a spin is held";
  Release(Grab("SpinTR"));
  Wait(0.2f);
  level->isWin = true;
  EXPECT_FALSE(spin->TurnQuarter(+1)) << "the level is won";
  Frames(6);
  EXPECT_LT(AngleGap(spin->GetCurrentRotationZ(), 0), 1e-3f);
}

}  // namespace
}  // namespace puzzle_test
