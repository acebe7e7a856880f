#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_data.h"
#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {

class BoneFollower;
class Node;

// Plays a skeleton's animations on its node. When created it builds a child node per bone
// (named after the bone, parents as in the skeleton) and, under a child "Slots", a node per
// slot in draw order that shows the slot's sprite where its bone is. Each frame it advances
// the track by the clock's delta × timeScale, poses the bone nodes, then moves the enabled
// bone followers of this skeleton, so a follower is never a frame behind whatever the
// creation order. Bones that the animation does not key stay in the set-up pose.
class SkeletonAnimation : public Component {
  SPINSIGHT_KIND(SkeletonAnimation, Component)
 public:
  SkeletonAnimation() = default;
  ~SkeletonAnimation() override;

  std::shared_ptr<const SkeletonData> skeletonData;  // read once, when created
  std::string animationName;  // played on track 0 from creation; empty shows the set-up pose
  bool loop = true;           // whether animationName loops
  float timeScale = 1;
  int sortingOrder = 0;  // of the slot sprites, in the world

  // Plays `name` from its start (again, if it is already playing). An unknown name, a missing
  // skeleton or a track other than 0 logs one error and leaves the current animation playing.
  bool SetAnimation(int track, const std::string& name, bool loop);
  // Null while only the set-up pose shows.
  [[nodiscard]] const AnimationData* CurrentAnimation() const noexcept { return current_; }
  [[nodiscard]] std::string_view CurrentAnimationName() const noexcept;
  [[nodiscard]] bool IsLooping() const noexcept { return isLooping_; }
  // Seconds of animation played since SetAnimation, before wrapping.
  [[nodiscard]] double TrackTime() const noexcept { return trackTime_; }
  // The time within the animation that the bones show.
  [[nodiscard]] float AnimationTime() const noexcept;
  // True once a non-looping animation has reached its end.
  [[nodiscard]] bool IsComplete() const noexcept;

  // The node built for a bone or a slot; null before Created() or for an unknown name.
  [[nodiscard]] Node* FindBone(std::string_view name) const;
  [[nodiscard]] Node* FindSlot(std::string_view name) const;
  // What draws a slot (a SpriteRenderer, or a slot graphic under a canvas); null if none.
  [[nodiscard]] Component* SlotDrawing(std::string_view name) const;
  [[nodiscard]] const SkeletonPose& Pose() const noexcept { return pose_; }

  // Moves the track on by `seconds` of animation time and poses; Update calls it.
  void Advance(float seconds);

 protected:
  void Created() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  friend class BoneFollower;
  void BuildNodes();
  void ApplyPose();
  void MoveFollowers();
  void ReportError(const std::string& what) const;
  // The skeleton the nodes were built for (skeletonData until then).
  [[nodiscard]] const SkeletonData* Data() const noexcept;

  std::shared_ptr<const SkeletonData> built_;
  const AnimationData* current_ = nullptr;
  bool isLooping_ = true;
  double trackTime_ = 0;
  SkeletonPose pose_;
  std::vector<Node*> listBoneNode_;
  std::vector<Node*> listSlotNode_;
  std::vector<Component*> listSlotDrawing_;
  Node* slotRoot_ = nullptr;
  std::vector<BoneFollower*> listFollower_;
};

}  // namespace engine
