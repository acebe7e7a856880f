/*
 * Shows one hint step as an arrow that follows its spin, with a moving hand for tutorial steps.
 * Start captures the arrow's authored angle and scale, and UpdateStep builds on them to pick the
 * picture, mirror the arrow and turn it, so Start has to run first. Pass only reads the spin;
 * storing the result in the pass field is left to the caller.
 */
#include "hints/hint_step.h"

#include <cmath>
#include <cstdlib>

#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/path_animation.h"
#include "engine/time/tween.h"
#include "puzzle/dynamic_item.h"
#include "puzzle/rotate_object.h"

namespace spinsight {

namespace {

constexpr float kPassTolerance = 10;
constexpr int kPictureTolerance = 10;
constexpr float kHandFade = 0.25f;
constexpr float kHandPause = 0.5f;

// The bounds are exclusive: 81 to 99 count as near 90.
bool Near(int value, int target) { return std::abs(value - target) < kPictureTolerance; }

bool CarriesMainCharacter(const RotateObject& spin) {
  for (ItemObject* item : spin.listItemInsideSpin)
    if (const auto* dynamic = dynamic_cast<const DynamicItem*>(item);
        dynamic && dynamic->isMainCharacter)
      return true;
  return false;
}

}  // namespace

void HintStep::Start() {
  if (!circle) return;
  engine::Node* arrow = circle->GetNode();
  defaultAngles = arrow->EulerAngles().z;
  defaultScale = arrow->LocalScale();
  isPositiveScaleX = defaultScale.x > 0;
}

bool HintStep::Pass() const {
  if (!spin) return true;
  const float x = spin->GetCurrentRotationZ();
  // A spin that holds no items passes at whatever angle it stands.
  if (spin->listItemInsideSpin.empty()) return true;
  // 180 and -180 are the same half turn, so for that target the sign is dropped: 175 and -175 are
  // both 5 away.
  const float d = correctAngle == -180 ? 180 - std::abs(x)
                                       : std::abs(static_cast<float>(correctAngle) - x);
  return d < kPassTolerance;
}

void HintStep::Show() {
  if (circle) circle->GetNode()->SetActive(true);
  if (isTutorial && handMove) {
    engine::Node* hand = handMove->GetNode();
    hand->SetActive(true);
    // Saved before Play sets the hand going, because CompletePath puts it back here.
    defaultHandPos = hand->Position();
    handMove->Play();
  }
  UpdateStep();
}

void HintStep::Hide() {
  if (HasHand()) {
    handMove->Stop();
    // A fade left running would reach its OnComplete and restart the path of a hand already
    // hidden.
    if (GetScene()) GetScene()->Tweens().KillTarget(handSprite);
    handMove->GetNode()->SetActive(false);
  }
  if (circle) circle->GetNode()->SetActive(false);
}

void HintStep::UpdateStep() {
  if (!spin || !circle) return;
  const float angle = spin->GetCurrentRotationZ();
  const int r = static_cast<int>(std::trunc(angle));

  // Away from rest, a spin without the main character is sent back to 0.
  int c = correctAngle;
  if (std::abs(r) >= 10 && idSpin != 0 && !CarriesMainCharacter(*spin)) c = 0;

  const int e = r - c;
  // At 90 with c at -180, e is 270 and f becomes -90, a quarter turn the other way.
  const int f = e <= 180 ? e : e - 360;  // differences below -180 stay as they are

  // A difference near neither a half nor a quarter turn keeps the picture set last.
  if (Near(f, 180) || Near(f, -180)) {
    if (circleHalf) circle->sprite = circleHalf;
  } else if (Near(f, 90) || Near(f, -90)) {
    if (circleQuarter) circle->sprite = circleQuarter;
  }

  engine::Node* arrow = circle->GetNode();
  // Mirrors only when the sign of f disagrees with the current facing; at 0 the arrow stays as it
  // is. The mirrored scale replaces defaultScale, so the next change of sign flips it back.
  if ((isPositiveScaleX && f < 0) || (!isPositiveScaleX && f > 0)) {
    isPositiveScaleX = !isPositiveScaleX;
    arrow->SetLocalScale({-defaultScale.x, defaultScale.y, 0});
    defaultScale = arrow->LocalScale();
  }
  // Set from the authored angle, not added to the current one, so repeated calls do not build up.
  arrow->SetEulerAngles({0, 0, angle + defaultAngles});
}

void HintStep::CompletePath() {
  if (!HasHand() || !GetScene()) return;
  GetScene()
      ->Tweens()
      .Fade(handSprite, 0, kHandFade)
      .SetOwner(this)
      .OnComplete([this] {
        // The hand jumps back while fully faded out, then waits, fades in and only then starts its
        // path again.
        handMove->GetNode()->SetPosition(defaultHandPos);
        if (!handSprite) return;
        GetScene()
            ->Tweens()
            .Fade(handSprite, 1, kHandFade)
            .SetDelay(kHandPause)
            .SetOwner(this)
            .OnComplete([this] { handMove->Restart(); });
      });
}

SPINSIGHT_REGISTER_KIND(HintStep) {
  kind.Field("idSpin", &HintStep::idSpin)
      .Field("circle", &HintStep::circle)
      .Field("circleQuarter", &HintStep::circleQuarter)
      .Field("circleHalf", &HintStep::circleHalf)
      .Field("spin", &HintStep::spin)
      .Field("correctAngle", &HintStep::correctAngle)
      .Field("isTutorial", &HintStep::isTutorial)
      .Field("handMove", &HintStep::handMove)
      .Field("handSprite", &HintStep::handSprite)
      .Operation("Show", &HintStep::Show)
      .Operation("Hide", &HintStep::Hide)
      .Operation("UpdateStep", &HintStep::UpdateStep)
      .Operation("CompletePath", &HintStep::CompletePath);
}

}  // namespace spinsight
