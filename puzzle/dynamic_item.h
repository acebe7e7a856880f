#pragma once
#include <memory>
#include <vector>

#include "events/callback.h"
#include "puzzle/item_object.h"
#include "puzzle/multi_pose_lose.h"

namespace engine {
class AudioClip;
}

namespace spinsight {

class ExtraAction;
class Level;
class StaticItem;

// A moving item: the main character or a follower. After each snap it looks along straight
// lines at its targets in priority order and moves to the first one nothing hides.
class DynamicItem : public ItemObject {
  SPINSIGHT_KIND(DynamicItem, ItemObject)

 public:
  // Poses taken one per collect, from the front.
  std::vector<engine::Node*> listPoseEarnItem;
  bool isMainCharacter = false;
  // Candidate targets in priority order; a reached target is removed.
  std::vector<StaticItem*> listTarget;
  std::vector<ExtraAction*> extraActions;
  // Empty: the sound manager's collect sound.
  std::shared_ptr<engine::AudioClip> soundCollect;
  bool isEarnedItem = false;
  // A check started by a snap is running (kept by the spins).
  bool isChecked = false;
  // Moving, collecting or about to show an outcome: the level refuses input meanwhile.
  bool isMoving = false;
  bool isMultiPoseLose = false;
  std::vector<MultiPoseLose> multiPoseLose;
  bool hasTarget = false;
  StaticItem* currentTarget = nullptr;
  Callback<> currentCallbackComplete;

  // Claims the first visible target and starts moving to it; onComplete then runs once the
  // move and its outcome are over. With nothing visible, onComplete runs before returning.
  void CheckTarget(Callback<> onComplete);
  // Plays the move to currentTarget (after the before-move pose, when there is one).
  void StartMove();
  // The walk (or the target's flight) itself; nothing of it ends inside this call.
  void Move(StaticItem* target, Callback<> onComplete);

 protected:
  void Start() override;

 private:
  [[nodiscard]] bool CanSee(StaticItem& target, Level* level);
  void Claim(StaticItem& target, Callback<> onComplete);
  void Arrive(StaticItem& target);
  void MoveComplete(StaticItem* target, Callback<> onComplete);
  void Collect(StaticItem& target, const Callback<>& onComplete);
  void WinOutcome(StaticItem* target, const Callback<>& onComplete);
  void LoseOutcome(StaticItem* target, const Callback<>& onComplete);
  void WinFinish(StaticItem* target);
  void LoseFinish(StaticItem* target);
  void RemoveTarget(StaticItem* target);
};

}  // namespace spinsight
