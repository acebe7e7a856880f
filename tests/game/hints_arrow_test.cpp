// The arrow of a hint step: its picture (half or quarter circle), its mirroring by the sign
// of the turn still to do, where it aims, and its rotation with the spin.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/sprite.h"
#include "hints_fixture.h"

namespace {

enum class Picture { Half, Quarter, Kept };

struct ArrowCase {
  int correctAngle;
  float spinAngle;
  Picture picture;
  int scaleSign;  // of the arrow's x scale after the update; it starts positive
};

class HintArrow : public flowtest::HintLevel {
 protected:
  void ResetArrow(spinsight::HintStep& step) {
    Arrow(step)->SetLocalScale({1, 1, 1});
    step.defaultScale = {1, 1, 1};
    step.isPositiveScaleX = true;
    step.circle->sprite = kept;
  }
  [[nodiscard]] Picture PictureOf(const spinsight::HintStep& step) const {
    if (step.circle->sprite == step.circleHalf) return Picture::Half;
    if (step.circle->sprite == step.circleQuarter) return Picture::Quarter;
    return Picture::Kept;
  }
  std::shared_ptr<engine::Sprite> kept;  // none: a picture nobody set
};

TEST_F(HintArrow, PictureAndMirroringFollowTheTurnStillToDo) {
  const ArrowCase cases[] = {
      {90, -90, Picture::Half, -1},     // -180 to go
      {0, 175, Picture::Half, 1},
      {0, -171, Picture::Half, -1},
      {0, 170, Picture::Kept, 1},       // 10 away from a half turn is not near it
      {90, 0, Picture::Quarter, -1},
      {0, 99.5f, Picture::Quarter, 1},  // the spin angle is truncated: 99
      {0, 100, Picture::Kept, 1},
      {180, -90, Picture::Kept, -1},    // -270: not folded, mirrored as negative
      {-90, 120, Picture::Kept, -1},    // 210 folds to -150
      {90, 90, Picture::Kept, 1},       // nothing to do: no change
  };
  spinsight::HintStep& step = Step(0);  // idSpin 0: always aims at correctAngle
  ASSERT_TRUE(step.circleHalf && step.circleQuarter && step.circleHalf != step.circleQuarter);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "correctAngle " << c.correctAngle << ", spin at "
                                    << c.spinAngle);
    ResetArrow(step);
    step.correctAngle = c.correctAngle;
    Turn(Spin(0), c.spinAngle);
    step.UpdateStep();
    EXPECT_EQ(PictureOf(step), c.picture);
    EXPECT_EQ(Arrow(step)->LocalScale().x, static_cast<float>(c.scaleSign));
    EXPECT_EQ(step.isPositiveScaleX, c.scaleSign > 0);
    EXPECT_EQ(step.defaultScale.x, static_cast<float>(c.scaleSign));
  }
}

TEST_F(HintArrow, TheArrowFlipsOnlyWhenTheSignChangesAndTurnsWithTheSpin) {
  spinsight::HintStep& step = Step(0);
  ResetArrow(step);
  struct Move {
    float spinAngle;
    float scaleX;
  };
  // correctAngle 90: the difference is negative below it and positive above it; at 90 the
  // arrow keeps its side.
  const Move moves[] = {{0, -1}, {45, -1}, {180, 1}, {135, 1}, {90, 1}, {-90, -1}};
  for (const auto& m : moves) {
    Turn(Spin(0), m.spinAngle);
    step.UpdateStep();
    EXPECT_EQ(Arrow(step)->LocalScale().x, m.scaleX) << m.spinAngle;
    EXPECT_EQ(Arrow(step)->LocalScale().y, 1) << m.spinAngle;
    // The arrow keeps its authored 30 degrees on top of the spin's angle.
    const float expected = m.spinAngle + 30 > 180 ? m.spinAngle + 30 - 360 : m.spinAngle + 30;
    EXPECT_FLOAT_EQ(Arrow(step)->EulerAngles().z, expected) << m.spinAngle;
  }
}

struct AimCase {
  const char* name;
  int idSpin;
  const char* spin;
  float spinAngle;
  int scaleSign;  // with correctAngle 90: negative when aiming at 90, positive when at 0
};

TEST_F(HintArrow, AwayFromRestASpinWithoutTheMainCharacterIsAimedAtZero) {
  const AimCase cases[] = {
      {"other spin, no main character", 1, "Spin1", 45, 1},
      {"other spin carrying the main character", 1, "Carrier", 45, -1},
      {"the step's idSpin is 0", 0, "Spin1", 45, -1},
      {"near rest", 1, "Spin1", 9.5f, -1},
  };
  spinsight::HintStep& step = Step(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetArrow(step);
    step.idSpin = c.idSpin;
    step.spin = Spin(c.spin);
    ASSERT_NE(step.spin, nullptr);
    step.correctAngle = 90;
    Turn(step.spin, c.spinAngle);
    step.UpdateStep();
    EXPECT_EQ(Arrow(step)->LocalScale().x, static_cast<float>(c.scaleSign));
  }
  // Aimed at 0, a spin at 90 still has a quarter turn to go.
  ResetArrow(step);
  step.idSpin = 1;
  step.spin = Spin(1);
  Turn(step.spin, 90);
  step.UpdateStep();
  EXPECT_EQ(PictureOf(step), Picture::Quarter);
}

}  // namespace
