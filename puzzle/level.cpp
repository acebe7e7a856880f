/*
 * Ties a level together: Created collects the items, sound and hint below the root, and Start then
 * takes the popup focus points from the main character. Items reach it through Of to walk
 * listItem, and the hint calls pass through to the hint when there is one. Win and Lose share
 * Finish, which changes the decoration, plays the sound and calls back later.
 */
#include "puzzle/level.h"

#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/time/clock.h"
#include "game/game_controller.h"
#include "game/task_util.h"
#include "hints/hint.h"
#include "puzzle/dynamic_item.h"
#include "puzzle/item_object.h"
#include "puzzle/level_sound.h"
#include "ui/ui_controller.h"

namespace spinsight {

// The nearest level above the component comes first. The result can be null, so callers test it.
Level* Level::Of(const engine::Component& member) {
  if (engine::Node* node = member.GetNode())
    if (Level* own = node->GetComponentInParent<Level>()) return own;
  return GameController::instance ? GameController::instance->currentLevel : nullptr;
}

void Level::Created() {
  engine::Node* root = GetNode();
  listItem = root->GetComponentsInChildren<ItemObject>();
  levelSound = root->GetComponentInChildren<LevelSound>();
  hint = root->GetComponentInChildren<Hint>();
}

void Level::Start() { SetFocusWinLose(); }

void Level::SetFocusWinLose() {
  for (ItemObject* item : listItem) {
    const auto* mover = dynamic_cast<DynamicItem*>(item);
    if (!mover || !mover->isMainCharacter) continue;
    focusWin = mover->itemPoseWin;
    // Without a lose pose the popup still has a point to zoom to, the mover itself.
    focusLose = mover->itemPoseLose ? mover->itemPoseLose : mover->GetNode();
  }
}

int Level::HintCount() const { return hint ? static_cast<int>(hint->listHintStep.size()) : 0; }

int Level::CurrentHintStep() const { return hint ? hint->currentHintStep : 0; }

void Level::ShowHint() {
  if (!hint) return;
  if (UIController::instance && UIController::instance->hintObj &&
      UIController::instance->hintObj->ActiveSelf())
    UIController::instance->hintObj->SetActive(false);
  isShowedHint = true;
  hint->ShowHint();
}

void Level::NextHintStep() {
  if (hint) hint->NextStep();
}

void Level::HideHint() {
  if (hint) hint->HideHint();
}

void Level::Win(Callback<> callback) { Finish(decoWin, true, std::move(callback)); }

void Level::Lose(Callback<> callback) { Finish(decoLose, false, std::move(callback)); }

void Level::Finish(engine::Node* deco, bool isWinSound, Callback<> callback) {
  if (decoBefore) decoBefore->SetActive(false);
  if (deco) deco->SetActive(true);
  if (levelSound) {
    if (isWinSound)
      levelSound->PlayWinSound();
    else
      levelSound->PlayLoseSound();
  }
  HideHint();
  TaskUtil::Delay(this, std::move(callback), 1.0f);
}

bool Level::ExistsAnObjectIsMoving() const {
  for (const ItemObject* item : listItem)
    if (const auto* mover = dynamic_cast<const DynamicItem*>(item); mover && mover->isMoving)
      return true;
  return false;
}

void Level::NoteRelease(bool isQuarterChanged) {
  // Returns before the frame is recorded, so an unchanged spin reporting first does not hide a
  // changed one in the same release.
  if (!isQuarterChanged) return;
  const engine::Clock* clock = Context().clock;
  const std::uint64_t frame = clock ? clock->Frame() : 0;
  // Three changed spins reporting in frame 120 add one turn: the first is counted, the other two
  // stop here. The flag tells a real frame 0 from the initial value. Without a clock each changed
  // report counts.
  if (clock && hasTurnFrame_ && frame == turnFrame_) return;
  turnFrame_ = frame;
  hasTurnFrame_ = true;
  ++turns;
}

SPINSIGHT_REGISTER_KIND(Level) {
  kind.Field("decoBefore", &Level::decoBefore)
      .Field("par", &Level::par)
      .Field("decoWin", &Level::decoWin)
      .Field("decoLose", &Level::decoLose)
      .Operation("ShowHint", &Level::ShowHint)
      .Operation("NextHintStep", &Level::NextHintStep)
      .Operation("HideHint", &Level::HideHint);
}

}  // namespace spinsight
