/*
 * Plays a short show and then calls back. Start gathers the node's children and hides them; Action
 * shows them in place of the nodes to hide, and after the delay hides them again and runs the
 * callback.
 */
#include "puzzle/extra_action.h"

#include "audio/sound_manager.h"
#include "engine/assets/registry.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/node.h"
#include "game/task_util.h"

namespace spinsight {

void ExtraAction::Start() {
  listObjectShow.clear();
  for (engine::Node* child : GetNode()->Children()) {
    if (child->ActiveInHierarchy()) child->SetActive(false);
    listObjectShow.push_back(child);
  }
}

void ExtraAction::Action(Callback<> onComplete) {
  // These stay hidden afterwards; only the shown children are reverted.
  for (engine::Node* node : listObjectHide)
    if (node) node->SetActive(false);
  for (engine::Node* node : listObjectShow)
    if (node) node->SetActive(true);
  if (actionSound && SoundManager::instance) SoundManager::instance->PlayAudioClip(actionSound);
  TaskUtil::Delay(
      this,
      [this, onComplete] {
        // The show is cleared away before onComplete, which for a mover brings up the win or lose
        // pose.
        for (engine::Node* node : listObjectShow)
          if (node) node->SetActive(false);
        if (onComplete) onComplete();
      },
      actionDuration);
}

SPINSIGHT_REGISTER_ENUM(ExtraActionType, {"BeforeWin", ExtraActionType::BeforeWin},
                        {"BeforeLose", ExtraActionType::BeforeLose});

SPINSIGHT_REGISTER_KIND(ExtraAction) {
  kind.Field("type", &ExtraAction::type)
      .Field("listObjectHide", &ExtraAction::listObjectHide)
      .Field("actionDuration", &ExtraAction::actionDuration)
      .Field("actionSound", &ExtraAction::actionSound);
}

}  // namespace spinsight
