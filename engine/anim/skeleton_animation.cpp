/*
 * Turns a skeleton asset into a tree of scene nodes and keeps it posed. Created() fixes the
 * skeleton, builds the nodes and shows a first pose. From then on Update moves trackTime_,
 * ApplyPose turns it into a time within the animation, lets SkeletonData compute the local values
 * and writes them to the bone nodes, then the slot nodes. Followers move last, because they need
 * the bones' finished transforms. The node lists run parallel to the skeleton's bones and slots,
 * so one index serves them all.
 */
#include "engine/anim/skeleton_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/bone_follower.h"
#include "engine/anim/slot_drawing.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"

namespace engine {

SPINSIGHT_REGISTER_KIND(SkeletonAnimation) {
  kind.Field("skeletonData", &SkeletonAnimation::skeletonData)
      .Field("animationName", &SkeletonAnimation::animationName)
      .Field("loop", &SkeletonAnimation::loop)
      .Field("timeScale", &SkeletonAnimation::timeScale)
      .Field("sortingOrder", &SkeletonAnimation::sortingOrder);
}

// Followers hold raw pointers to this component, so both are cleared here; one that named it
// explicitly falls back to looking for the nearest skeleton.
SkeletonAnimation::~SkeletonAnimation() {
  for (BoneFollower* f : listFollower_) {
    f->registered_ = nullptr;
    if (f->skeletonAnimation == this) f->skeletonAnimation = nullptr;
  }
}

void SkeletonAnimation::Created() {
  if (!skeletonData) {
    ReportError("has no skeleton data");
    return;
  }
  isLooping_ = loop;
  // Shared ownership from here on: reassigning skeletonData later can neither free the animation
  // current_ points into nor put the node lists out of step with the bones.
  built_ = skeletonData;
  BuildNodes();
  ApplyPose();
  if (!animationName.empty()) SetAnimation(0, animationName, loop);
}

void SkeletonAnimation::Update() {
  Advance(Context().clock->DeltaTime() * timeScale);
}

void SkeletonAnimation::OnDestroyed() {
  // The bone nodes belong to this component; they go with it even when the node stays.
  for (std::size_t i = 0; Data() && i < listBoneNode_.size(); ++i)
    if (Data()->Bones()[i].parent < 0) listBoneNode_[i]->Destroy();
  // Slots hang from their own root, so destroying the root bones does not reach them. It is null
  // when the skeleton has no slots.
  if (slotRoot_) slotRoot_->Destroy();
  listBoneNode_.clear();
  listSlotNode_.clear();
  listSlotDrawing_.clear();
  slotRoot_ = nullptr;
}

// Every refusal returns before any state changes, which is what keeps the old animation running.
// On success the pose and the followers are brought up to date at once, so the new first frame
// does not wait for the next Update.
bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool isLoop) {
  if (!Data()) {
    ReportError("cannot play '" + name + "': no skeleton data");
    return false;
  }
  if (track != 0) {
    ReportError("cannot play '" + name + "' on track " + std::to_string(track) +
                ": only track 0 plays");
    return false;
  }
  const AnimationData* animation = Data()->FindAnimation(name);
  if (!animation) {
    ReportError("has no animation '" + name + "' in " + Data()->Label() + "; keeps " +
                (current_ ? "'" + current_->name + "'" : std::string("the set-up pose")));
    return false;
  }
  current_ = animation;
  isLooping_ = isLoop;
  trackTime_ = 0;
  ApplyPose();
  MoveFollowers();
  return true;
}

std::string_view SkeletonAnimation::CurrentAnimationName() const noexcept {
  return current_ ? std::string_view(current_->name) : std::string_view();
}

float SkeletonAnimation::AnimationTime() const noexcept {
  if (!current_) return 0.0f;
  const double duration = current_->duration;
  // Also keeps fmod from dividing by zero when an animation has no length.
  if (duration <= 0) return 0.0f;
  if (isLooping_) {
    // fmod keeps the sign of trackTime_: with a duration of 2, a track time of 5 gives 1, while
    // -0.5 gives -0.5 and becomes 1.5 below.
    double t = std::fmod(trackTime_, duration);
    if (t < 0) t += duration;  // a negative time scale plays backwards
    return static_cast<float>(t);
  }
  return static_cast<float>(std::clamp(trackTime_, 0.0, duration));
}

// A zero-length animation that does not loop is complete as soon as it is set, since 0 >= 0.
bool SkeletonAnimation::IsComplete() const noexcept {
  return current_ && !isLooping_ && trackTime_ >= current_->duration;
}

Node* SkeletonAnimation::FindBone(std::string_view name) const {
  const int i = Data() ? Data()->FindBone(name) : -1;
  return i >= 0 && static_cast<std::size_t>(i) < listBoneNode_.size()
             ? listBoneNode_[static_cast<std::size_t>(i)]
             : nullptr;
}

Node* SkeletonAnimation::FindSlot(std::string_view name) const {
  const int i = Data() ? Data()->FindSlot(name) : -1;
  return i >= 0 && static_cast<std::size_t>(i) < listSlotNode_.size()
             ? listSlotNode_[static_cast<std::size_t>(i)]
             : nullptr;
}

Component* SkeletonAnimation::SlotDrawing(std::string_view name) const {
  const int i = Data() ? Data()->FindSlot(name) : -1;
  return i >= 0 && static_cast<std::size_t>(i) < listSlotDrawing_.size()
             ? listSlotDrawing_[static_cast<std::size_t>(i)]
             : nullptr;
}

void SkeletonAnimation::Advance(float seconds) {
  trackTime_ += seconds;
  ApplyPose();
  MoveFollowers();
}

void SkeletonAnimation::BuildNodes() {
  Node* self = GetNode();
  const auto& bones = Data()->Bones();
  listBoneNode_.reserve(bones.size());
  for (const BoneData& bone : bones) {
    // Relies on parents being listed before children: the parent's node is already in the list
    // when its index is used.
    Node* parent = bone.parent >= 0 ? listBoneNode_[static_cast<std::size_t>(bone.parent)] : self;
    Node* node = parent->CreateChild(bone.name);
    node->SetLayer(self->Layer());
    listBoneNode_.push_back(node);
  }
  const auto& slots = Data()->Slots();
  if (slots.empty()) return;
  // Slots hang side by side in draw order, apart from the bone tree, so tree order is draw order.
  slotRoot_ = self->CreateChild("Slots");
  slotRoot_->SetLayer(self->Layer());
  for (const SlotData& slot : slots) {
    Node* node = slotRoot_->CreateChild(slot.name);
    node->SetLayer(self->Layer());
    listSlotNode_.push_back(node);
    listSlotDrawing_.push_back(AttachSlotDrawing(*node, slot, sortingOrder));
  }
}

void SkeletonAnimation::ApplyPose() {
  if (!Data()) return;
  Data()->ComputePose(current_, AnimationTime(), pose_);
  if (listBoneNode_.size() != pose_.listBone.size()) return;  // not built yet
  const auto& bones = Data()->Bones();
  // Each bone's transform relative to this node, parents first, to place the slot nodes.
  std::vector<Affine> listRelative(bones.size());
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const BonePose& p = pose_.listBone[i];
    Node* node = listBoneNode_[i];
    // The skeleton is flat, so z and the x and y angles are not its to set; they are read back and
    // kept.
    const float z = node->LocalPosition().z;
    node->SetLocalPosition({p.position.x, p.position.y, z});
    const Vec3 e = node->LocalEulerAngles();
    node->SetLocalEulerAngles({e.x, e.y, p.rotation});
    node->SetLocalScale({p.scale.x, p.scale.y, 1});
    const Affine local = node->LocalMatrix();
    // With an unrotated, unscaled body at (0, 0.5) and its head at (0, 0.8), the head's relative
    // origin is (0, 1.3).
    listRelative[i] = bones[i].parent >= 0
                          ? listRelative[static_cast<std::size_t>(bones[i].parent)] * local
                          : local;
  }
  const auto& slots = Data()->Slots();
  for (std::size_t i = 0; i < listSlotNode_.size(); ++i) {
    // A slot node is not a child of its bone, so it needs the bone's accumulated transform, not
    // the local one.
    const Affine& m = listRelative[static_cast<std::size_t>(slots[i].bone)];
    Node* node = listSlotNode_[i];
    node->SetLocalPosition({m.tx, m.ty, 0});
    node->SetLocalEulerAngles({0, 0, m.RotationDeg()});
    const Vec2 s = m.Scale();
    node->SetLocalScale({s.x, s.y, 1});
    SetSlotColor(listSlotDrawing_[i], pose_.listSlotColor[i]);
  }
}

void SkeletonAnimation::MoveFollowers() {
  // A follower may switch to another skeleton while following; walk a copy.
  const std::vector<BoneFollower*> followers = listFollower_;
  // An earlier FollowNow in this walk may have moved a later follower to another skeleton, hence
  // the test of registered_ at each step.
  for (BoneFollower* f : followers)
    if (f->registered_ == this && f->IsActiveAndEnabled()) f->FollowNow();
}

// Once built, the kept skeleton wins over the public field, so indices always match the nodes.
const SkeletonData* SkeletonAnimation::Data() const noexcept {
  return built_ ? built_.get() : skeletonData.get();
}

void SkeletonAnimation::ReportError(const std::string& what) const {
  const Node* node = GetNode();
  // Without a scene there is no message at all; callers still get their false return.
  if (!node || !node->GetScene()) return;
  Context().log->Error("SkeletonAnimation at '" + node->Path() + "' " + what);
}

}  // namespace engine
