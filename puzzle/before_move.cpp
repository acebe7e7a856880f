#include "puzzle/before_move.h"

#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "game/task_util.h"
#include "puzzle/level.h"

namespace spinsight {

engine::Node* BeforeMove::ChangePoseBeforeMove(Callback<> callback) {
  if (poseMove) poseMove->SetActive(true);
  // The level owns the wait: this component's own node is the pose being hidden.
  if (Level* level = Level::Of(*this)) TaskUtil::Delay(level, std::move(callback), 0.25f);
  return poseMove;
}

SPINSIGHT_REGISTER_KIND(BeforeMove) { kind.Field("poseMove", &BeforeMove::poseMove); }

}  // namespace spinsight
