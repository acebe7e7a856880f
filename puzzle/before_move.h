#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "events/callback.h"

namespace engine {
class Node;
}

namespace spinsight {

// On a mover's pose node: the pose shown for a moment before the mover sets off.
class BeforeMove : public engine::Component {
  SPINSIGHT_KIND(BeforeMove, engine::Component)

 public:
  engine::Node* poseMove = nullptr;

  // Shows poseMove and returns it; callback runs 0.25 s later (a task of the level, since
  // this pose node is hidden meanwhile).
  engine::Node* ChangePoseBeforeMove(Callback<> callback);
};

}  // namespace spinsight
