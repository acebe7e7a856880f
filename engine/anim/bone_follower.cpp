/*
 * Keeps a node on a named bone of a skeleton animation. Each update finds the animation, looks up
 * the bone and turns the bone's place into local values under the node's parent. The follower also
 * enters itself in the animation's list, and registered_ remembers which list that is, so a change
 * of target or destruction can take it out again.
 */
#include "engine/anim/bone_follower.h"

#include <algorithm>

#include "engine/anim/skeleton_animation.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

SPINSIGHT_REGISTER_KIND(BoneFollower) {
  kind.Field("skeletonAnimation", &BoneFollower::skeletonAnimation)
      .Field("boneName", &BoneFollower::boneName)
      .Field("followRotation", &BoneFollower::followRotation)
      .Field("followScale", &BoneFollower::followScale);
}

namespace {

// Where a node's own units land: canvas units under a canvas, world units elsewhere.
Affine SpaceMatrix(const Node* node, bool inCanvas) {
  if (!node) return {};
  return inCanvas ? UiLayout::InCanvas(*node).matrix : node->WorldMatrix();
}

}  // namespace

// Leaves no pointer to this follower in the animation's list.
BoneFollower::~BoneFollower() { RegisterWith(nullptr); }

void BoneFollower::Created() { RegisterWith(Target()); }

void BoneFollower::Update() { FollowNow(); }

// A linked animation that is destroyed gives null; the search through the parents is used just
// when no link is set.
SkeletonAnimation* BoneFollower::Target() const {
  if (skeletonAnimation) return skeletonAnimation->IsDestroyed() ? nullptr : skeletonAnimation;
  const Node* node = GetNode();
  return node ? node->GetComponentInParent<SkeletonAnimation>() : nullptr;
}

// The early return makes this cheap to call every frame and prevents double entries. registered_
// must be null or still alive, as its list is edited here.
void BoneFollower::RegisterWith(SkeletonAnimation* target) {
  if (target == registered_) return;
  if (registered_) std::erase(registered_->listFollower_, this);
  registered_ = target;
  if (target) target->listFollower_.push_back(this);
}

bool BoneFollower::FollowNow() {
  Node* node = GetNode();
  SkeletonAnimation* target = Target();
  RegisterWith(target);
  const Node* bone = target ? target->FindBone(boneName) : nullptr;
  if (!node || !bone) {
    // Before the skeleton has built its bones there is nothing to say yet.
    if (!hasReportedMissing_ && node && node->GetScene() && (!target || target->IsCreated())) {
      // Never cleared here, so a lasting miss logs one error, not one a frame.
      hasReportedMissing_ = true;
      Context().log->Error("BoneFollower at '" + node->Path() + "': " +
                   (target ? "no bone '" + boneName + "'" : std::string("no skeleton animation")));
    }
    return false;
  }
  // The follower decides the space for all the matrices, so that their differences share one unit.
  const bool inCanvas = Canvas::Of(node) != nullptr;
  const Affine boneSpace = SpaceMatrix(bone, inCanvas);
  const Affine parentSpace = SpaceMatrix(node->Parent(), inCanvas);
  // Bone at 100°, parent at 30°: local z becomes 70°.
  if (followRotation) {
    const Vec3 e = node->LocalEulerAngles();
    node->SetLocalEulerAngles(
        {e.x, e.y, NormalizeAngle(boneSpace.RotationDeg() - parentSpace.RotationDeg())});
  }
  // Bone scale 3 under parent scale 2 gives 1.5; a zero parent scale keeps the current value
  // instead of dividing.
  if (followScale) {
    const Vec2 b = boneSpace.Scale(), p = parentSpace.Scale();
    const Vec3 s = node->LocalScale();
    node->SetLocalScale({p.x != 0 ? b.x / p.x : s.x, p.y != 0 ? b.y / p.y : s.y, s.z});
  }
  // The origin moves linearly with the local position, whatever the anchors, so shift it by
  // the gap expressed in the parent's units.
  const Affine own = SpaceMatrix(node, inCanvas);
  // With an unrotated parent at scale 2, a gap of 10 moves the local position by 5.
  const Vec2 gap{boneSpace.tx - own.tx, boneSpace.ty - own.ty};
  const Vec2 local = parentSpace.Inverse().ApplyVector(gap);
  const Vec3 p = node->LocalPosition();
  node->SetLocalPosition({p.x + local.x, p.y + local.y, p.z});
  return true;
}

}  // namespace engine
