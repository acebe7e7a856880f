#pragma once
#include <string>
#include <string_view>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/time/animation_curve.h"
#include "engine/time/ease.h"
#include "engine/time/tween.h"

namespace engine {

class Scene;

enum class TweenAnimationType { Move, LocalMove, Rotate, Scale, Fade };

// A tween authored on a node in a template. The value the node has when the component is
// created is the authored value; the tween runs from it to endValue (or, with isFrom, from
// endValue back to it). Fade drives the AlphaTarget component on the same node and uses
// endValue.x. A curve with keys replaces the ease.
class TweenAnimation : public Component {
  SPINSIGHT_KIND(TweenAnimation, Component)

 public:
  TweenAnimationType type = TweenAnimationType::Move;
  Vec3 endValue{};
  float duration = 1;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  AnimationCurve curve;
  std::string tag;
  bool autoPlay = true;
  bool isFrom = false;

  // Plays from the start value unless already playing.
  void Play();
  // Puts the node back to the start value and plays again from the beginning.
  void Restart();
  void Stop(bool complete = false);
  [[nodiscard]] bool IsPlaying() const noexcept { return handle_.IsActive(); }

  // Restarts every created TweenAnimation with this tag in the scene (inactive nodes
  // included) or on one node; returns how many.
  static int RestartByTag(Scene& scene, std::string_view tag);
  static int RestartByTag(Node& node, std::string_view tag);

 protected:
  void Created() override;

 private:
  [[nodiscard]] Vec3 Read() const;
  void Write(Vec3 value);
  void StartTween();

  Vec3 authored_{};
  AlphaTarget* alphaTarget_ = nullptr;
  TweenHandle handle_;
};

}  // namespace engine
