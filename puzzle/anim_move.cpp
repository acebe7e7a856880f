/*
 * Loops a walking animation on the skeleton beside it; Start looks the skeleton up, and Move does
 * so again when it is still missing.
 */
#include "puzzle/anim_move.h"

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"

namespace spinsight {

void AnimMove::Start() { anim = GetNode()->GetComponent<engine::SkeletonAnimation>(); }

void AnimMove::Move() {
  if (!anim) anim = GetNode()->GetComponent<engine::SkeletonAnimation>();
  if (anim) anim->SetAnimation(0, animMoveStr, true);
}

SPINSIGHT_REGISTER_KIND(AnimMove) {
  kind.Field("animMoveStr", &AnimMove::animMoveStr).Operation("Move", &AnimMove::Move);
}

}  // namespace spinsight
