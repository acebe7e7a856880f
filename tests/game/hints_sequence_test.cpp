// Which step the hint works on: ShowHint resumes after the last step the spins already
// satisfy, NextStep moves on once the current step is done, and steps only show themselves
// once the level has shown its hint.
#include <gtest/gtest.h>

#include <array>

#include "hints_fixture.h"

namespace {

constexpr float kDone = 90;  // every step wants 90 degrees
constexpr float kNotDone = 0;

class HintSequence : public flowtest::HintLevel {
 protected:
  void SetSteps(const std::array<bool, 5>& done) {
    for (int i = 0; i < 5; ++i) Turn(Spin(i), done[static_cast<std::size_t>(i)] ? kDone : kNotDone);
  }
  // The index of the one step whose arrow is shown, -1 for none, -2 for several.
  [[nodiscard]] int ShownStep() const {
    int shown = -1;
    for (int i = 0; i < 5; ++i)
      if (ArrowShown(i)) shown = shown == -1 ? i : -2;
    return shown;
  }
};

struct ResumeCase {
  std::array<bool, 5> done;
  int expectedStep;
  int expectedShown;
};

TEST_F(HintSequence, ShowHintResumesAfterTheLastPassingStepWhenTheFirstPasses) {
  const ResumeCase cases[] = {
      {{false, true, true, true, true}, 0, 0},  // the first fails: from the start
      {{true, false, true, false, false}, 3, 3},
      {{true, false, false, false, false}, 1, 1},
      {{true, true, true, true, false}, 4, 4},
      {{true, true, true, true, true}, 4, -1},  // nothing left to show
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "expected step " << c.expectedStep);
    level->HideHint();
    hint->currentHintStep = 2;
    SetSteps(c.done);
    level->ShowHint();
    EXPECT_TRUE(level->isShowedHint);
    EXPECT_EQ(hint->currentHintStep, c.expectedStep);
    EXPECT_EQ(ShownStep(), c.expectedShown);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Step(i).pass, c.done[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(Hand()->ActiveSelf(), c.expectedShown == 0);
  }
}

TEST_F(HintSequence, NextStepHidesADoneStepAndShowsTheNextOne) {
  SetSteps({false, false, false, false, false});
  level->ShowHint();
  ASSERT_EQ(ShownStep(), 0);
  ASSERT_TRUE(Hand()->ActiveSelf());

  hint->NextStep();  // not done: the step stays
  EXPECT_EQ(hint->currentHintStep, 0);
  EXPECT_EQ(ShownStep(), 0);
  EXPECT_FALSE(Step(0).pass);

  Turn(Spin(0), kDone);
  Turn(Spin(1), kDone);  // NextStep moves on by one step only
  hint->NextStep();
  EXPECT_TRUE(Step(0).pass);
  EXPECT_FALSE(Hand()->ActiveSelf());
  EXPECT_EQ(hint->currentHintStep, 1);
  EXPECT_EQ(ShownStep(), 1);
}

TEST_F(HintSequence, TheLastStepDoneIsHiddenAndTheIndexStays) {
  SetSteps({true, true, true, true, false});
  level->ShowHint();
  ASSERT_EQ(ShownStep(), 4);
  Turn(Spin(4), kDone);
  hint->NextStep();
  EXPECT_EQ(hint->currentHintStep, 4);
  EXPECT_EQ(ShownStep(), -1);
  hint->NextStep();
  EXPECT_EQ(hint->currentHintStep, 4);
  EXPECT_EQ(ShownStep(), -1);
}

TEST_F(HintSequence, StepsStayHiddenUntilTheLevelShowsItsHintButTheCounterMoves) {
  SetSteps({false, false, false, false, false});
  ASSERT_FALSE(level->isShowedHint);
  hint->ShowHint();
  EXPECT_EQ(hint->currentHintStep, 0);
  EXPECT_EQ(ShownStep(), -1);

  // A failing step only gets its arrow refreshed, shown or not.
  Turn(Spin(0), 45);
  hint->NextStep();
  EXPECT_FLOAT_EQ(Arrow(Step(0))->EulerAngles().z, 45 + 30);
  EXPECT_EQ(ShownStep(), -1);

  Turn(Spin(0), kDone);
  hint->NextStep();
  EXPECT_EQ(hint->currentHintStep, 1);
  EXPECT_EQ(ShownStep(), -1);

  // Once shown, the hint goes on from where the counter is.
  Turn(Spin(0), kNotDone);
  level->isShowedHint = true;
  Turn(Spin(1), kDone);
  hint->NextStep();
  EXPECT_EQ(hint->currentHintStep, 2);
  EXPECT_EQ(ShownStep(), 2);
}

TEST_F(HintSequence, HideHintHidesEveryStepAndItsHand) {
  SetSteps({false, false, false, false, false});
  level->ShowHint();
  for (int i = 1; i < 5; ++i) Step(i).Show();
  level->HideHint();
  EXPECT_EQ(ShownStep(), -1);
  EXPECT_FALSE(Hand()->ActiveSelf());
}

TEST_F(HintSequence, AHintWithoutStepsDoesNothing) {
  hint->listHintStep.clear();
  level->ShowHint();
  hint->NextStep();
  hint->HideHint();
  EXPECT_EQ(hint->currentHintStep, 0);
  EXPECT_EQ(level->HintCount(), 0);
}

}  // namespace
