#pragma once
#include <vector>

#include "engine/assets/handler_list.h"
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/time/animation_curve.h"
#include "engine/time/ease.h"
#include "engine/time/tween.h"

namespace engine {

// A path tween authored on a node: from the node's position when the component is created
// (the start of the path) through listWaypoint at constant speed. Waypoints are world
// positions, or local ones with isLocal; with isRelative they are offsets from the start.
// onComplete runs once at the end of each run.
class PathAnimation : public Component {
  SPINSIGHT_KIND(PathAnimation, Component)

 public:
  std::vector<Vec3> listWaypoint;
  float duration = 1;
  float delay = 0;
  Ease ease = Ease::Linear;
  bool isLocal = false;
  bool isRelative = false;
  bool autoPlay = true;
  HandlerList onComplete;

  // Plays from the start of the path unless already playing.
  void Play();
  // Puts the node back at the start of the path and plays again.
  void Restart();
  void Stop(bool complete = false);
  [[nodiscard]] bool IsPlaying() const noexcept { return handle_.IsActive(); }
  [[nodiscard]] Vec3 StartPoint() const noexcept { return start_; }

 protected:
  void Created() override;

 private:
  void StartTween();

  Vec3 start_{};
  TweenHandle handle_;
};

}  // namespace engine
