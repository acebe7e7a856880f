/*
 * Plays an authored path by handing the scene's tween manager a path tween and keeping only a
 * handle to it. The start is captured once, at creation, and each run puts the node back there
 * first, so replays follow the same path.
 */
#include "engine/time/path_animation.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {

void PathAnimation::Created() {
  start_ = isLocal ? GetNode()->LocalPosition() : GetNode()->Position();
  if (autoPlay) Play();
}

void PathAnimation::Play() {
  if (!IsCreated() || IsDestroyed() || IsPlaying()) return;
  StartTween();
}

void PathAnimation::Restart() {
  if (!IsCreated() || IsDestroyed()) return;
  // StartTween overwrites the handle, so a tween still running has to be killed first or it would
  // go on moving the node.
  handle_.Kill(false);
  StartTween();
}

void PathAnimation::Stop(bool complete) { handle_.Kill(complete); }

void PathAnimation::StartTween() {
  Scene* scene = GetScene();
  if (!scene) return;
  Node* node = GetNode();
  if (isLocal)
    node->SetLocalPosition(start_);
  else
    node->SetPosition(start_);
  // Offsets are resolved in a copy; changing listWaypoint itself would add the start again on
  // every replay. Start x = 1 and offset x = 2 give x = 3.
  std::vector<Vec3> points = listWaypoint;
  if (isRelative)
    for (Vec3& p : points) p = start_ + p;
  handle_ = scene->Tweens()
                .Path(node, std::move(points), duration, isLocal)
                .SetDelay(delay)
                .SetEase(ease)
                .SetOwner(this)
                .OnComplete([this] { onComplete.Invoke(); })
                .Handle();
}

SPINSIGHT_REGISTER_KIND(PathAnimation) {
  kind.Field("listWaypoint", &PathAnimation::listWaypoint)
      .Field("duration", &PathAnimation::duration)
      .Field("delay", &PathAnimation::delay)
      .Field("ease", &PathAnimation::ease)
      .Field("isLocal", &PathAnimation::isLocal)
      .Field("isRelative", &PathAnimation::isRelative)
      .Field("autoPlay", &PathAnimation::autoPlay)
      .Field("onComplete", &PathAnimation::onComplete)
      .Operation("Play", &PathAnimation::Play)
      .Operation("Restart", &PathAnimation::Restart)
      .Operation("Stop", &PathAnimation::Stop);
}

}  // namespace engine
