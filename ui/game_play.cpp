#include "ui/game_play.h"

#include "audio/sound_manager.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "puzzle/level.h"
#include "services/bridge.h"
#include "services/interstitial_position.h"
#include "ui/list_level.h"
#include "ui/ui_controller.h"

namespace spinsight {

void GamePlay::OnOpen() {
  GetNode()->SetActive(true);
  if (GameController::instance) GameController::instance->currentState = GameController::State::Play;
}

void GamePlay::OnClose() {
  if (GameController::instance) GameController::instance->currentState = GameController::State::UI;
  GetNode()->SetActive(false);
}

void GamePlay::OnClickSelectLevel() {
  GameController* game = GameController::instance;
  if (!game || game->currentState != GameController::State::Play) return;
  if (const Level* level = game->currentLevel)
    if (level->isWin || level->isLose || level->ExistsAnObjectIsMoving()) return;
  if (SoundManager* sound = SoundManager::instance) sound->PlayAudioClip(sound->backButton);
  UIController* ui = UIController::instance;
  if (!ui) return;
  ui->StartFadeScreen([this] {
    GameController* game = GameController::instance;
    if (UIController::instance && UIController::instance->listLevel)
      UIController::instance->listLevel->OnOpen(false, false);
    OnClose();
    if (!game) return;
    game->DestroyLevel();
    if (game->currentLevelID > 2 && Bridge::instance)
      Bridge::instance->ShowInterstitial(InterstitialPosition::BackButtonClick);
  });
}

void GamePlay::OnClickSkipLevel() {
  if (GameController::instance) GameController::instance->OnSkipLevelButtonClick();
}

SPINSIGHT_REGISTER_KIND(GamePlay) {
  kind.Field("levelName", &GamePlay::levelName)
      .Field("bottomObject", &GamePlay::bottomObject)
      .Operation("OnOpen", &GamePlay::OnOpen)
      .Operation("OnClose", &GamePlay::OnClose)
      .Operation("OnClickSelectLevel", &GamePlay::OnClickSelectLevel)
      .Operation("OnClickSkipLevel", &GamePlay::OnClickSkipLevel);
}

}  // namespace spinsight
