// When a hint step counts as done: the spin within 10 degrees (strictly) of its angle, a
// half turn from either side for -180, or a spin without items at any angle.
#include <gtest/gtest.h>

#include "hints_fixture.h"

namespace {

struct PassCase {
  int correctAngle;
  float spinAngle;
  bool passes;
};

class HintPass : public flowtest::HintLevel {};

TEST_F(HintPass, TheSpinMustBeStrictlyWithinTenDegrees) {
  const PassCase cases[] = {
      {90, 80.1f, true},   {90, 80, false},    {90, 99.9f, true},  {90, 100, false},
      {0, -9.9f, true},    {0, 10, false},     {-90, -85, true},   {90, -90, false},
      {-180, 180, true},   {-180, 175, true},  {-180, -175, true}, {-180, 170, false},
      {-180, -170, false}, {180, 175, true},   {180, -175, false}, {180, 180, true},
  };
  spinsight::HintStep& step = Step(1);
  for (const auto& c : cases) {
    Turn(Spin(1), c.spinAngle);
    step.correctAngle = c.correctAngle;
    EXPECT_EQ(step.Pass(), c.passes) << "correctAngle " << c.correctAngle << ", spin at "
                                     << c.spinAngle;
  }
}

TEST_F(HintPass, AStepWhoseSpinCarriesNoItemsPassesAtAnyAngle) {
  spinsight::HintStep& step = Step(2);
  step.spin = Spin("Empty");
  ASSERT_NE(step.spin, nullptr);
  ASSERT_TRUE(step.spin->listItemInsideSpin.empty());
  for (float angle : {0.0f, 45.0f, -135.0f, 180.0f}) {
    Turn(step.spin, angle);
    EXPECT_TRUE(step.Pass()) << angle;
  }
  // The same angles on a spin with an item do not all pass.
  step.spin = Spin(2);
  Turn(step.spin, 45);
  EXPECT_FALSE(step.Pass());
}

}  // namespace
