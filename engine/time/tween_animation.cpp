/*
 * Animates one property of a node, chosen by type, between its value at creation and an authored
 * end value. Read and Write carry every property as a Vec3, so capturing the authored value and
 * setting the start of a run share one path. StartTween then asks the scene's tween manager for
 * the matching tween and keeps its handle, through which Play, Restart and Stop work.
 */
#include "engine/time/tween_animation.h"

#include <string>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"

namespace engine {

void TweenAnimation::Created() {
  if (type == TweenAnimationType::Fade) {
    // The target is looked up before Read, which takes the alpha from it.
    alphaTarget_ = GetNode()->GetComponent<AlphaTarget>();
    if (!alphaTarget_)
      Context().log->Error("TweenAnimation at '" + GetNode()->Path() +
                           "': a fade needs an alpha target on the same node");
  }
  // Captured before Play, since StartTween may write endValue to the node. Later runs reuse this
  // value, so they don't drift from wherever the last one stopped.
  authored_ = Read();
  if (autoPlay) Play();
}

void TweenAnimation::Play() {
  // A run in progress is left alone; Restart is the call that begins again.
  if (!IsCreated() || IsDestroyed() || IsPlaying()) return;
  StartTween();
}

void TweenAnimation::Restart() {
  if (!IsCreated() || IsDestroyed()) return;
  // Killed without completing, so the old tween neither jumps to its end nor competes with the new
  // one.
  handle_.Kill(false);
  StartTween();
}

void TweenAnimation::Stop(bool complete) { handle_.Kill(complete); }

Vec3 TweenAnimation::Read() const {
  const Node* node = GetNode();
  switch (type) {
    case TweenAnimationType::Move:
      return node->Position();
    case TweenAnimationType::LocalMove:
      return node->LocalPosition();
    case TweenAnimationType::Rotate:
      return node->EulerAngles();
    case TweenAnimationType::Scale:
      return node->LocalScale();
    case TweenAnimationType::Fade:
      // Alpha travels in x, and y and z are unused; Write and the fade in StartTween read it back
      // from there.
      return {alphaTarget_ ? alphaTarget_->GetAlpha() : 0.0f, 0, 0};
  }
  return {};
}

void TweenAnimation::Write(Vec3 value) {
  Node* node = GetNode();
  switch (type) {
    case TweenAnimationType::Move:
      node->SetPosition(value);
      break;
    case TweenAnimationType::LocalMove:
      node->SetLocalPosition(value);
      break;
    case TweenAnimationType::Rotate:
      node->SetEulerAngles(value);
      break;
    case TweenAnimationType::Scale:
      node->SetLocalScale(value);
      break;
    case TweenAnimationType::Fade:
      if (alphaTarget_) alphaTarget_->SetAlpha(value.x);
      break;
  }
}

void TweenAnimation::StartTween() {
  Scene* scene = GetScene();
  if (!scene) return;
  // Created has already logged the missing target, so replays stay silent.
  if (type == TweenAnimationType::Fade && !alphaTarget_) return;
  // With an authored x of 2 and an endValue x of 5, a run goes from 2 to 5, or from 5 to 2 with
  // isFrom.
  const Vec3 from = isFrom ? endValue : authored_;
  const Vec3 to = isFrom ? authored_ : endValue;
  // The factories below are given only the end value, so the start must be in place before they
  // are called. It also shows during the delay.
  Write(from);
  TweenManager& tweens = scene->Tweens();
  Node* node = GetNode();
  Tween* tween = nullptr;
  switch (type) {
    case TweenAnimationType::Move:
      tween = &tweens.Move(node, to, duration);
      break;
    case TweenAnimationType::LocalMove:
      tween = &tweens.Move(node, to, duration, true);
      break;
    case TweenAnimationType::Rotate:
      tween = &tweens.Rotate(node, to, duration);
      break;
    case TweenAnimationType::Scale:
      tween = &tweens.Scale(node, to, duration);
      break;
    case TweenAnimationType::Fade:
      tween = &tweens.Fade(alphaTarget_, to.x, duration);
      break;
  }
  // A type outside the enum matches no case and starts nothing.
  if (!tween) return;
  tween->SetDelay(delay).SetTag(tag).SetOwner(this);
  // An authored curve takes precedence; ease counts only when the curve has no keys.
  if (curve.IsEmpty())
    tween->SetEase(ease);
  else
    tween->SetEase(curve);
  // The handle is what IsPlaying, Stop and the next Restart rely on, so each new run replaces it.
  handle_ = tween->Handle();
}

int TweenAnimation::RestartByTag(Scene& scene, std::string_view tag) {
  int count = 0;
  for (TweenAnimation* a : scene.FindAll<TweenAnimation>(true))
    if (a->IsCreated() && a->tag == tag) {
      a->Restart();
      ++count;
    }
  return count;
}

int TweenAnimation::RestartByTag(Node& node, std::string_view tag) {
  int count = 0;
  for (TweenAnimation* a : node.GetComponents<TweenAnimation>())
    if (a->IsCreated() && a->tag == tag) {
      a->Restart();
      ++count;
    }
  return count;
}

// These numbers follow the declaration order of Ease, so reordering the enum means changing them
// too.
SPINSIGHT_REGISTER_ENUM(Ease, {"Linear", 0}, {"InQuad", 1}, {"OutQuad", 2}, {"InBack", 3},
                        {"OutBack", 4});
SPINSIGHT_REGISTER_ENUM(TweenAnimationType, {"Move", 0}, {"LocalMove", 1}, {"Rotate", 2},
                        {"Scale", 3}, {"Fade", 4});

SPINSIGHT_REGISTER_RECORD(Keyframe) {
  record.Field("time", &Keyframe::time)
      .Field("value", &Keyframe::value)
      .Field("inTangent", &Keyframe::inTangent)
      .Field("outTangent", &Keyframe::outTangent);
}

SPINSIGHT_REGISTER_RECORD(AnimationCurve) { record.Field("listKey", &AnimationCurve::listKey); }

// Only authored settings are registered; the captured value, the alpha target and the handle are
// set up at run time.
SPINSIGHT_REGISTER_KIND(TweenAnimation) {
  kind.Field("type", &TweenAnimation::type)
      .Field("endValue", &TweenAnimation::endValue)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease)
      .Field("curve", &TweenAnimation::curve)
      .Field("tag", &TweenAnimation::tag)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Field("isFrom", &TweenAnimation::isFrom)
      .Operation("Play", &TweenAnimation::Play)
      .Operation("Restart", &TweenAnimation::Restart);
}

}  // namespace engine
