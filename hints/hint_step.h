#pragma once
#include <memory>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class PathAnimation;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace spinsight {

class RotateObject;

// One step of a level's hint: the spin to turn and the angle it must reach, shown as a
// circular arrow on that spin (a quarter or a half circle, mirrored by the sign of the turn
// still to do) and, on tutorial steps, a hand travelling along an authored path. The path's
// onComplete is wired to CompletePath in the template, which loops the hand.
class HintStep : public engine::Component {
  SPINSIGHT_KIND(HintStep, engine::Component)
 public:
  // Only whether it is 0 matters: it decides where the arrow aims.
  int idSpin = 0;
  engine::SpriteRenderer* circle = nullptr;
  std::shared_ptr<engine::Sprite> circleQuarter;
  std::shared_ptr<engine::Sprite> circleHalf;
  float defaultAngles = 0;
  bool isPositiveScaleX = true;
  engine::Vec3 defaultScale{1, 1, 1};
  RotateObject* spin = nullptr;
  // -180 is a half turn reached from either side.
  int correctAngle = 0;
  bool pass = false;
  bool isTutorial = false;
  engine::PathAnimation* handMove = nullptr;
  engine::SpriteRenderer* handSprite = nullptr;
  engine::Vec3 defaultHandPos{};

  // The spin is within 10 degrees of correctAngle (strictly), or carries no items.
  [[nodiscard]] bool Pass() const;
  void Show();
  void Hide();
  // Points the arrow at the turn still to do and turns it with the spin.
  void UpdateStep();
  // One run of the hand's path is over: fade out, back to the start, fade in, again.
  void CompletePath();

 protected:
  void Start() override;

 private:
  [[nodiscard]] bool HasHand() const noexcept { return isTutorial && handMove && handSprite; }
};

}  // namespace spinsight
