#pragma once
#include <string>

#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {

class Node;
class SkeletonAnimation;

// While enabled, keeps its node on a bone of a skeleton animation: the node's origin on the
// bone's (x and y; its own z stays), optionally its rotation and scale the bone's. Under a
// canvas the match is made in canvas space, so a UI element sits on the bone as drawn. The
// skeleton moves its followers right after posing, and the follower's own Update repeats it,
// so a follower created before its skeleton is not a frame late.
class BoneFollower : public Component {
  SPINSIGHT_KIND(BoneFollower, Component)
 public:
  BoneFollower() = default;
  ~BoneFollower() override;

  SkeletonAnimation* skeletonAnimation = nullptr;  // null: the nearest one at or above the node
  std::string boneName;
  bool followRotation = false;
  bool followScale = false;

  // Puts the node on the bone now, enabled or not; false (logged once) when there is no bone.
  bool FollowNow();

 protected:
  void Created() override;
  void Update() override;

 private:
  friend class SkeletonAnimation;
  [[nodiscard]] SkeletonAnimation* Target() const;
  void RegisterWith(SkeletonAnimation* target);

  SkeletonAnimation* registered_ = nullptr;
  bool hasReportedMissing_ = false;
};

}  // namespace engine
