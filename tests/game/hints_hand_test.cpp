// The tutorial hand: it travels its path, fades out in 0.25 s, jumps back, waits 0.5 s,
// fades in in 0.25 s and travels again, for as long as its step is shown.
#include <gtest/gtest.h>

#include "hints_fixture.h"

namespace {

class HintHand : public flowtest::HintLevel {
 protected:
  void ShowFirstStep() {
    Turn(Spin(0), 0);
    level->ShowHint();
    ASSERT_EQ(hint->currentHintStep, 0);
  }
  [[nodiscard]] float Alpha() const { return Step(0).handSprite->color.a; }
  [[nodiscard]] bool Travelling() const { return Step(0).handMove->IsPlaying(); }
  [[nodiscard]] bool AtStart() const {
    const engine::Vec3 p = Hand()->Position();
    const engine::Vec3 s = Step(0).defaultHandPos;
    return p.x == s.x && p.y == s.y;
  }
};

TEST_F(HintHand, TheHandLoopsPathFadeOutJumpBackPauseFadeIn) {
  ShowFirstStep();
  EXPECT_TRUE(Hand()->ActiveSelf());
  EXPECT_EQ(Step(0).defaultHandPos.x, 2);
  EXPECT_EQ(Step(0).defaultHandPos.y, -1);
  EXPECT_TRUE(Travelling());

  h.RunFor(0.3);
  EXPECT_TRUE(Travelling());
  EXPECT_FALSE(AtStart());
  EXPECT_FLOAT_EQ(Alpha(), 1);

  h.RunFor(0.3);  // 0.6 s: the path is over, the hand fades out at the path's end
  EXPECT_FALSE(Travelling());
  EXPECT_LT(Alpha(), 1);
  EXPECT_GT(Alpha(), 0);
  EXPECT_FALSE(AtStart());

  h.RunFor(0.3);  // 0.9 s: back at the start, invisible, waiting
  EXPECT_FLOAT_EQ(Alpha(), 0);
  EXPECT_TRUE(AtStart());
  h.RunFor(0.3);  // 1.2 s: still waiting
  EXPECT_FLOAT_EQ(Alpha(), 0);
  EXPECT_FALSE(Travelling());

  h.RunFor(0.4);  // 1.6 s: faded in and travelling again
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_TRUE(Travelling());
  h.RunFor(0.8);  // 2.4 s: the second run is over and fading out
  EXPECT_LT(Alpha(), 1);
  EXPECT_FALSE(Travelling());
}

TEST_F(HintHand, HidingTheStepStopsTheHandWhereItIs) {
  ShowFirstStep();
  h.RunFor(0.6);  // fading out
  const float alpha = Alpha();
  Step(0).Hide();
  EXPECT_FALSE(Hand()->ActiveSelf());
  EXPECT_FALSE(ArrowShown(0));
  EXPECT_FALSE(Travelling());
  h.RunFor(2);
  EXPECT_FLOAT_EQ(Alpha(), alpha) << "no fade goes on";
  EXPECT_FALSE(Hand()->ActiveSelf());
  EXPECT_FALSE(Travelling());
}

TEST_F(HintHand, AHandNeedsTheTutorialFlagThePathAndThePictureToBeManaged) {
  spinsight::HintStep& step = Step(0);
  // Without the flag the hand is never shown.
  step.isTutorial = false;
  step.Show();
  EXPECT_FALSE(Hand()->ActiveSelf());
  step.CompletePath();
  h.RunFor(1);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  step.Hide();

  // Without the picture it is shown and travels, but Hide leaves it alone.
  step.isTutorial = true;
  engine::SpriteRenderer* picture = step.handSprite;
  step.handSprite = nullptr;
  step.Show();
  EXPECT_TRUE(Hand()->ActiveSelf());
  EXPECT_TRUE(Travelling());
  step.Hide();
  EXPECT_TRUE(Hand()->ActiveSelf());
  EXPECT_FALSE(ArrowShown(0));
  step.handSprite = picture;

  // Without the path nothing of the hand happens.
  step.handMove = nullptr;
  step.Show();
  step.CompletePath();
  step.Hide();
  EXPECT_FALSE(ArrowShown(0));
}

}  // namespace
