/*
 * Holds what the puzzle's items share: finding their spin and collider, staying upright while the
 * spin turns, and switching the poses of the other items. A pose switch goes through the level's
 * item list, skips the caller and items without that pose, and starts one delayed swap for each of
 * the rest.
 */
#include "puzzle/item_object.h"

#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/physics/collider_2d.h"
#include "game/task_util.h"
#include "puzzle/level.h"
#include "puzzle/rotate_object.h"

namespace spinsight {

void ItemObject::Created() {
  parent = GetNode()->GetComponentInParent<RotateObject>();
  col = GetNode()->GetComponent<engine::Collider2D>();
  if (parent) isInsideSpin = true;
}

void ItemObject::UpdateAngles(float spinAngles) {
  engine::Node* node = GetNode();
  const engine::Node* holder = node->Parent();
  // The item's local angle cancels both the spin and the holder. With the spin at 90 and the
  // holder at 30, the item gets -120, and 90 + 30 - 120 leaves it at 0.
  const float z = holder ? holder->LocalEulerAngles().z : 0.0f;
  node->SetLocalEulerAngles({0, 0, -spinAngles - z});
}

void ItemObject::ShowPoseWinOtherItem() { ShowPoseOtherItem(Pose::Win); }
void ItemObject::ShowPoseLoseOtherItem() { ShowPoseOtherItem(Pose::Lose); }
void ItemObject::ShowPoseBefore2OtherItem() { ShowPoseOtherItem(Pose::Before2); }

void ItemObject::ShowPoseOtherItem(Pose pose) {
  const Level* level = Level::Of(*this);
  if (!level) return;
  for (ItemObject* other : level->listItem) {
    if (other == this || !other) continue;
    engine::Node* shown = pose == Pose::Win    ? other->itemPoseWin
                          : pose == Pose::Lose ? other->itemPoseLose
                                               : other->itemBefore2;
    if (!shown) continue;
    // Win and lose waits are authored on the item that changes, not on the caller, so items can
    // follow one another; the third pose has one fixed wait.
    const float delay = pose == Pose::Win    ? other->delayShowWin
                        : pose == Pose::Lose ? other->delayShowLose
                                             : 0.2f;
    // Only this pose is recorded as itemBefore, so a later win or lose swap hides it.
    const bool isIdle = pose == Pose::Before2;
    // itemBefore is read when the wait ends: an earlier swap may have replaced it.
    TaskUtil::Delay(
        this,
        [other, shown, isIdle] {
          if (other->itemBefore) other->itemBefore->SetActive(false);
          shown->SetActive(true);
          if (isIdle) other->itemBefore = shown;
        },
        delay);
  }
}

SPINSIGHT_REGISTER_KIND(ItemObject) {
  kind.Field("itemBefore", &ItemObject::itemBefore)
      .Field("itemPoseWin", &ItemObject::itemPoseWin)
      .Field("itemPoseLose", &ItemObject::itemPoseLose)
      .Field("itemBefore2", &ItemObject::itemBefore2)
      .Field("delayShowWin", &ItemObject::delayShowWin)
      .Field("delayShowLose", &ItemObject::delayShowLose)
      .Operation("ShowPoseWinOtherItem", &ItemObject::ShowPoseWinOtherItem)
      .Operation("ShowPoseLoseOtherItem", &ItemObject::ShowPoseLoseOtherItem)
      .Operation("ShowPoseBefore2OtherItem", &ItemObject::ShowPoseBefore2OtherItem);
}

}  // namespace spinsight
