/*
 * Drives a mover from one target to the next. CheckTarget picks the first target with a clear
 * line; Claim hands the mover over to the target's holder and spin before anything is animated;
 * StartMove and Move run the tween; MoveComplete then collects, wins, loses or, for a follower,
 * just stops. The completion callback travels along that chain, partly in captures and partly in
 * currentCallbackComplete. isMoving is set at the claim and cleared when the outcome begins, while
 * the spins' lists are updated on the way.
 */
#include "puzzle/dynamic_item.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "audio/sound_manager.h"
#include "engine/assets/registry.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/time/tween.h"
#include "game/game_controller.h"
#include "game/task_util.h"
#include "puzzle/anim_move.h"
#include "puzzle/before_move.h"
#include "puzzle/extra_action.h"
#include "puzzle/level.h"
#include "puzzle/level_sound.h"
#include "puzzle/rotate_object.h"
#include "puzzle/static_item.h"

namespace spinsight {

namespace {

// Moves keep one speed, 2.5 units per second, whatever the distance.
constexpr float kSecondsPerUnit = 0.4f;
constexpr float kOutcomeDelay = 0.25f;

void Erase(std::vector<ItemObject*>& list, ItemObject* item) {
  if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
}

void SetOutcomeCollidersEnabled(const Level* level, bool isOn) {
  if (!level) return;
  for (ItemObject* item : level->listItem) {
    const auto* target = dynamic_cast<StaticItem*>(item);
    if (target && target->type != StaticItemType::Collect && target->col)
      target->col->SetEnabled(isOn);
  }
}

void PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
  if (SoundManager::instance) SoundManager::instance->PlayAudioClip(clip);
}

void Activate(engine::Node* node, bool isOn) {
  if (node) node->SetActive(isOn);
}

}  // namespace

void DynamicItem::Start() {
  extraActions = GetNode()->GetComponentsInChildren<ExtraAction>();
}

void DynamicItem::CheckTarget(Callback<> onComplete) {
  // Claim sets the flag again, so after the call it tells whether this look found a target.
  // Targets that were not visible stay in the list for the next look.
  hasTarget = false;
  Level* level = Level::Of(*this);
  // The list is read again on every pass.
  for (std::size_t i = 0; i < listTarget.size(); ++i) {
    StaticItem* target = listTarget[i];
    if (target && CanSee(*target, level)) {
      Claim(*target, std::move(onComplete));
      return;
    }
  }
  isMoving = false;
  if (onComplete) onComplete();
}

// One look along the line to `target`. The press areas of the two spins involved are off,
// so only walls, items and other spins can hide it; a follower sees through wins and losses.
bool DynamicItem::CanSee(StaticItem& target, Level* level) {
  engine::PhysicsWorld* physics = Context().physics;
  engine::Collider2D* ownArea = parent ? parent->col : nullptr;
  engine::Collider2D* targetArea = target.parent ? target.parent->col : nullptr;
  if (ownArea) ownArea->SetEnabled(false);
  if (targetArea) targetArea->SetEnabled(false);

  const engine::Vec2 from = GetNode()->Position().XY();
  const engine::Vec2 to = target.GetNode()->Position().XY();
  std::optional<engine::RaycastHit2D> hit;
  if (isMainCharacter) {
    hit = physics->Linecast(from, to);
  } else {
    if (col) col->SetEnabled(false);
    SetOutcomeCollidersEnabled(level, false);
    hit = physics->Linecast(from, to);
    if (col) col->SetEnabled(true);
    SetOutcomeCollidersEnabled(level, true);
  }

  if (ownArea) ownArea->SetEnabled(true);
  if (targetArea) targetArea->SetEnabled(true);
  // The hit must lie on the target's own node. A line that meets nothing counts as hidden too, so
  // a target needs a collider there to be reached.
  return hit && hit->collider && hit->collider->GetNode() == target.GetNode();
}

// The flag flips at each claim. A walk from one spin to another therefore leaves here with the
// flag false and the mover in neither spin's list; Arrive sets the flag and adds the mover to the
// new spin once the walk ends.
void DynamicItem::Claim(StaticItem& target, Callback<> onComplete) {
  if (isInsideSpin) {
    // A claim between two places outside every spin leaves the flag set with no spin to
    // leave; there is then no list to update.
    if (parent) Erase(parent->listItemInsideSpin, this);
  } else if (target.isInsideSpin && target.parent) {
    target.parent->listItemInsideSpin.push_back(this);
  }
  GetNode()->SetParent(target.GetNode()->Parent(), true);
  parent = target.parent;
  GetNode()->SetLocalEulerAngles(target.GetNode()->LocalEulerAngles());
  isInsideSpin = !isInsideSpin;
  // A mover can carry a StaticItem on the same node and be a target itself. CanSee and Claim read
  // the spin from the target, and Claim its flag, so this copy must match.
  if (auto* self = GetNode()->GetComponent<StaticItem>()) {
    self->parent = parent;
    self->isInsideSpin = isInsideSpin;
  }
  // Both are stored because the walk may start later, from the before-move pose's callback, which
  // captures only this.
  currentTarget = &target;
  currentCallbackComplete = std::move(onComplete);
  StartMove();
  isMoving = true;
  hasTarget = true;
}

void DynamicItem::StartMove() {
  if (SoundManager::instance) PlaySound(SoundManager::instance->moveObject);
  // Reset for each move, which lets Collect take one earned pose per move.
  isEarnedItem = false;
  if (!currentTarget) return;
  if (!currentTarget->forceMoveToMainCharacter && itemBefore)
    if (auto* walk = itemBefore->GetComponent<AnimMove>()) walk->Move();
  BeforeMove* before = itemBefore ? itemBefore->GetComponent<BeforeMove>() : nullptr;
  if (!before) {
    Move(currentTarget, currentCallbackComplete);
    return;
  }
  // The new pose becomes itemBefore at once, so later pose swaps hide that one and the next move
  // looks for its components there.
  itemBefore->SetActive(false);
  itemBefore = before->ChangePoseBeforeMove(
      [this] { Move(currentTarget, currentCallbackComplete); });
}

void DynamicItem::Move(StaticItem* target, Callback<> onComplete) {
  if (!target || !GetScene()) return;
  const engine::Vec3 start = GetNode()->Position();
  const engine::Node* point = target->targetPoint ? target->targetPoint : target->GetNode();
  const engine::Vec3 end = point->Position();
  // Only x and y count: from (0, 0) to (3, 4) is 5 units, so 2 seconds.
  const float duration = kSecondsPerUnit * std::hypot(start.x - end.x, start.y - end.y);
  auto& tweens = GetScene()->Tweens();
  if (target->forceMoveToMainCharacter) {
    tweens.Move(target->GetNode(), start, duration)
        .SetEase(engine::Ease::Linear)
        .SetOwner(this)
        .OnComplete([this, target, onComplete] { MoveComplete(target, onComplete); });
  } else {
    tweens.Move(GetNode(), end, duration)
        .SetEase(engine::Ease::Linear)
        .SetOwner(this)
        .OnComplete([this, target, onComplete] {
          // The spin's list is updated first, so that onComplete already finds the mover there.
          Arrive(*target);
          MoveComplete(target, onComplete);
        });
  }
}

// A walk onto a spin: the mover now turns with the target's spin, listed there once, last.
void DynamicItem::Arrive(StaticItem& target) {
  if (!target.isInsideSpin) return;
  isInsideSpin = true;
  // Coming from outside, the mover was already listed on this same spin by Claim; erasing first
  // keeps it from standing there twice.
  if (parent) Erase(parent->listItemInsideSpin, this);
  if (target.parent) target.parent->listItemInsideSpin.push_back(this);
}

void DynamicItem::MoveComplete(StaticItem* target, Callback<> onComplete) {
  if (target->type == StaticItemType::Collect) {
    Collect(*target, onComplete);
    return;
  }
  if (!isMainCharacter) {
    isMoving = false;
    if (onComplete) onComplete();
    RemoveTarget(target);
    return;
  }
  RemoveTarget(target);
  if (target->type == StaticItemType::Win)
    TaskUtil::Delay(this, [this, target, onComplete] { WinOutcome(target, onComplete); },
                    kOutcomeDelay);
  else
    TaskUtil::Delay(this, [this, target, onComplete] { LoseOutcome(target, onComplete); },
                    kOutcomeDelay);
}

void DynamicItem::Collect(StaticItem& target, const Callback<>& onComplete) {
  isMoving = false;
  if (soundCollect)
    PlaySound(soundCollect);
  else if (SoundManager::instance)
    PlaySound(SoundManager::instance->collectItem);
  if (!isEarnedItem && !listPoseEarnItem.empty() && listPoseEarnItem.front()) {
    Activate(itemBefore, false);
    engine::Node* earned = listPoseEarnItem.front();
    earned->SetActive(true);
    itemBefore = earned;
    listPoseEarnItem.erase(listPoseEarnItem.begin());
    isEarnedItem = true;
  }
  ShowPoseBefore2OtherItem();
  target.Detected();
  // Raised again so that input stays refused over the wait. The reached target is off the list by
  // the time of the next look, and this move's callback runs below, so that look gets an empty
  // one.
  if (target.continueCheckTarget) {
    isMoving = true;
    TaskUtil::Delay(this, [this] { CheckTarget({}); }, kOutcomeDelay);
  }
  target.GetNode()->SetActive(false);
  // The StaticItem on this node can be pose-swapped as an item of its own, and a swap hides its
  // itemBefore, so it must name the pose now shown.
  if (auto* self = GetNode()->GetComponent<StaticItem>()) self->itemBefore = itemBefore;
  if (onComplete) onComplete();
  RemoveTarget(&target);
}

// An extra action postpones only WinFinish; onComplete still runs at once. Without a win pose no
// extra action is looked for.
void DynamicItem::WinOutcome(StaticItem* target, const Callback<>& onComplete) {
  isMoving = false;
  if (itemPoseWin) {
    Activate(itemBefore, false);
    auto it = std::find_if(extraActions.begin(), extraActions.end(), [](const ExtraAction* a) {
      return a && a->type == ExtraActionType::BeforeWin;
    });
    if (it != extraActions.end())
      (*it)->Action([this, target] { WinFinish(target); });
    else
      WinFinish(target);
  } else {
    ShowPoseWinOtherItem();
    target->Detected();
    if (GameController::instance) GameController::instance->DOWin();
  }
  if (onComplete) onComplete();
}

void DynamicItem::WinFinish(StaticItem* target) {
  Activate(itemPoseWin, true);
  ShowPoseWinOtherItem();
  target->Detected();
  if (GameController::instance) GameController::instance->DOWin();
}

void DynamicItem::LoseOutcome(StaticItem* target, const Callback<>& onComplete) {
  isMoving = false;
  if (itemPoseLose) {
    Activate(itemBefore, false);
    auto it = std::find_if(extraActions.begin(), extraActions.end(), [](const ExtraAction* a) {
      return a && a->type == ExtraActionType::BeforeLose;
    });
    if (it != extraActions.end())
      (*it)->Action([this, target] { LoseFinish(target); });
    else
      LoseFinish(target);
  } else {
    ShowPoseLoseOtherItem();
    target->Detected();
    if (GameController::instance) GameController::instance->DOLose();
  }
  if (onComplete) onComplete();
}

// An entry is matched by the very target reached, and the first match wins. Its pose replaces the
// mover's lose pose, and of the other items only the target then changes pose.
void DynamicItem::LoseFinish(StaticItem* target) {
  const MultiPoseLose* entry = nullptr;
  if (isMultiPoseLose) {
    auto it = std::find_if(multiPoseLose.begin(), multiPoseLose.end(),
                           [target](const MultiPoseLose& e) { return e.targetLose == target; });
    if (it != multiPoseLose.end()) entry = &*it;
  }
  // Without an entry for this target the ordinary lose finish plays.
  if (entry) {
    itemPoseLose = entry->poseLose;
    Activate(target->itemBefore, false);
    Activate(target->itemPoseLose, true);
    if (entry->soundLose) {
      const Level* level = Level::Of(*this);
      // Set before DOLose, so a lose sound started from there is this one.
      if (level && level->levelSound) level->levelSound->loseSound = entry->soundLose;
    }
  } else {
    ShowPoseLoseOtherItem();
  }
  Activate(itemPoseLose, true);
  target->Detected();
  if (GameController::instance) GameController::instance->DOLose();
}

// Drops the first match and keeps the order of the rest, which is their priority.
void DynamicItem::RemoveTarget(StaticItem* target) {
  if (auto it = std::find(listTarget.begin(), listTarget.end(), target); it != listTarget.end())
    listTarget.erase(it);
}

SPINSIGHT_REGISTER_RECORD(MultiPoseLose) {
  record.Field("poseLose", &MultiPoseLose::poseLose)
      .Field("targetLose", &MultiPoseLose::targetLose)
      .Field("soundLose", &MultiPoseLose::soundLose);
}

SPINSIGHT_REGISTER_KIND(DynamicItem) {
  kind.Base<ItemObject>()
      .Field("isMainCharacter", &DynamicItem::isMainCharacter)
      .Field("listTarget", &DynamicItem::listTarget)
      .Field("listPoseEarnItem", &DynamicItem::listPoseEarnItem)
      .Field("soundCollect", &DynamicItem::soundCollect)
      .Field("isMultiPoseLose", &DynamicItem::isMultiPoseLose)
      .Field("multiPoseLose", &DynamicItem::multiPoseLose);
}

}  // namespace spinsight
