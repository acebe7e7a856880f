#pragma once
#include <string>

#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {
class SkeletonAnimation;
}

namespace spinsight {

// On a mover's pose node with a skeleton: starts its walking animation.
class AnimMove : public engine::Component {
  SPINSIGHT_KIND(AnimMove, engine::Component)

 public:
  engine::SkeletonAnimation* anim = nullptr;
  std::string animMoveStr;

  // Loops animMoveStr on track 0.
  void Move();

 protected:
  void Start() override;
};

}  // namespace spinsight
