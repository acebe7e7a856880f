/*
 * Runs the in-level bar and keeps the game's state in step with it: OnOpen sets Play and OnClose
 * sets UI. The level-list and restart buttons act only while IsLevelIdle holds, which needs Play,
 * and do their work in a callback given to the screen fade. Update refreshes the turns label
 * through ShowTurns.
 */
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

bool GamePlay::IsLevelIdle() {
  const GameController* game = GameController::instance;
  if (!game || game->currentState != GameController::State::Play) return false;
  // Play without a level counts as idle, so the buttons still respond then.
  if (const Level* level = game->currentLevel)
    if (level->isWin || level->isLose || level->ExistsAnObjectIsMoving()) return false;
  return true;
}

void GamePlay::Update() { ShowTurns(); }

void GamePlay::ShowTurns() {
  const GameController* game = GameController::instance;
  if (!turnsText || !game || !game->currentLevel) return;
  const int turns = game->currentLevel->turns, par = game->currentLevel->par;
  // Both numbers are compared, since a new level may have the same turns and another par. The
  // stored pair starts at -1, so a first reading of 0 turns is still written.
  if (turns == shownTurns_ && par == shownPar_) return;
  shownTurns_ = turns;
  shownPar_ = par;
  // "3 / par 4" in the player's language; a level without a par shows the turns alone.
  if (par > 0)
    turnsText->SetKey("bar.turns", {std::to_string(turns), std::to_string(par)});
  else
    turnsText->SetLiteral(std::to_string(turns));
}

void GamePlay::OnClickSelectLevel() {
  if (!IsLevelIdle()) return;
  // The sound comes after the idle check, so a refused press is silent.
  if (SoundManager* sound = SoundManager::instance) sound->PlayAudioClip(sound->backButton);
  UIController* ui = UIController::instance;
  if (!ui) return;
  ui->StartFadeScreen([this] {
    // The singletons are looked up again inside the callback, as the fade may run it later than
    // the press.
    GameController* game = GameController::instance;
    if (UIController::instance && UIController::instance->listLevel)
      UIController::instance->listLevel->OnOpen(false, false);
    // The list is opened before the bar closes and the level is destroyed. OnClose also takes the
    // game out of Play.
    OnClose();
    if (!game) return;
    game->DestroyLevel();
    // Leaving level 3 asks for an interstitial; leaving level 1 or 2 does not.
    if (game->currentLevelID > 2 && Bridge::instance)
      Bridge::instance->ShowInterstitial(InterstitialPosition::BackButtonClick);
  });
}

void GamePlay::OnClickRestart() {
  if (!IsLevelIdle()) return;
  if (SoundManager* sound = SoundManager::instance) sound->PlayAudioClip(sound->playButton);
  UIController* ui = UIController::instance;
  if (!ui) return;
  // The bar is not closed here, so it stays up and the state is left to RestartLevel.
  ui->StartFadeScreen([] {
    if (GameController::instance) GameController::instance->RestartLevel();
  });
}

void GamePlay::OnClickSkipLevel() {
  if (GameController::instance) GameController::instance->OnSkipLevelButtonClick();
}

SPINSIGHT_REGISTER_KIND(GamePlay) {
  kind.Field("levelName", &GamePlay::levelName)
      .Field("bottomObject", &GamePlay::bottomObject)
      .Field("turnsText", &GamePlay::turnsText)
      .Operation("OnOpen", &GamePlay::OnOpen)
      .Operation("OnClose", &GamePlay::OnClose)
      .Operation("OnClickSelectLevel", &GamePlay::OnClickSelectLevel)
      .Operation("OnClickSkipLevel", &GamePlay::OnClickSkipLevel)
      .Operation("OnClickRestart", &GamePlay::OnClickRestart);
}

}  // namespace spinsight
