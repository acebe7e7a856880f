/*
 * Shows the result screen of a lost level and handles its three ways out: replay, the level list,
 * or skipping the level through a reward. OnOpen activates the node, starts the fade, brings the
 * level to the board and reveals the buttons; OnClose takes back the fade, the buttons and the
 * promotion panel. Replay and the list go through shared result_popup helpers that receive OnClose
 * as a callback. Skipping moves the progress first and changes the screen afterwards.
 */
#include "ui/lose_popup.h"

#include <algorithm>

#include "audio/sound_manager.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/time/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "game/section_settings.h"
#include "puzzle/level.h"
#include "services/bridge.h"
#include "services/cross_ads_event.h"
#include "services/interstitial_position.h"
#include "ui/game_play.h"
#include "ui/list_level.h"
#include "ui/notice.h"
#include "ui/reduced_motion.h"
#include "ui/ui_controller.h"
#include "ui/win_popup.h"

namespace spinsight {

namespace {

// Keeps a step past the end on the last level: TotalLevel + 1 comes back as TotalLevel.
int ClampLevel(int level) { return std::clamp(level, 0, SectionSettings::TotalLevel); }

}  // namespace

void LosePopup::OnOpen() {
  GetNode()->SetActive(true);
  // Losing the last level is not winning it: only the win popup records IsWinAll.
  result_popup::ShowRandomTitle(*this, tittle, tittleRandoms);
  if (SoundManager* sound = SoundManager::instance) {
    sound->ControlBGM();
    sound->PlayRandomAudioClip(sound->listDialogLose);
  }
  engine::Scene* scene = GetScene();
  if (scene && container)
    scene->Tweens()
        .Fade(container, 1.0f, ReducedMotion::FadeTime(result_popup::kFadeInTime))
        .SetOwner(this);
  GameController* game = GameController::instance;
  if (game && game->currentLevel) {
    const Level* level = game->currentLevel;
    result_popup::BringLevelToBoard(*this, level->GetNode(), level->focusLose, boardShowLevel,
                                    level->decoLose, nullptr);
  }
  // The promotion panel is shown from the callback given to RevealButtons, not directly by OnOpen.
  result_popup::RevealButtons(*this, {replayButton, selectLevelButton, skipButton}, [this] {
    if (crossAds) crossAds->ShowCrossAds();
  });
}

void LosePopup::OnClose() {
  if (container) {
    // Ends a fade-in that is still running; otherwise it would raise alpha again after the reset
    // to 0.
    if (engine::Scene* scene = GetScene()) scene->Tweens().KillTarget(container, false);
    container->alpha = 0;
  }
  result_popup::HideButtons(*this, {replayButton, selectLevelButton, skipButton});
  if (crossAds) crossAds->HideCrossAds();
  GetNode()->SetActive(false);
}

void LosePopup::OnClickReplayLevel() {
  result_popup::ReplayUnderFade(&GameController::ReloadLevel, [this] { OnClose(); });
}

void LosePopup::OnClickSelectLevel() {
  result_popup::LevelListUnderFade([this] { OnClose(); });
  // Hides the panel right away rather than leaving it to the OnClose in the callback.
  if (crossAds) crossAds->HideCrossAds();
}

void LosePopup::OnClickSkipLevel() {
  if (!Bridge::instance) return;
  Bridge::instance->ShowReward([this] {
    GameController* game = GameController::instance;
    if (!game) return;
    // Compared before currentLevelID moves on. Skipping level 9 with 9 as the furthest raises both
    // to 10, if there is a level 10; skipping 5 moves the current level to 6 and leaves the
    // furthest at 9.
    if (game->currentLevelID == SectionSettings::BiggestPlayLevel())
      SectionSettings::SetBiggestPlayLevel(ClampLevel(SectionSettings::BiggestPlayLevel() + 1));
    game->currentLevelID = ClampLevel(game->currentLevelID + 1);
    SectionSettings::SetCurrentLevel(game->currentLevelID);
    // The progress is already set by now, so it holds even without a UI controller. Under the fade
    // the popup closes first, then SkipLevel changes the level or opens the list.
    if (UIController* ui = UIController::instance)
      ui->StartFadeScreen([this] {
        OnClose();
        SkipLevel();
      });
  }, [] {
    if (UIController::instance) UIController::instance->ShowNotice(Notice::kWatchForSkip);
  });
}

void LosePopup::SkipLevel() {
  GameController* game = GameController::instance;
  if (!game) return;
  UIController* ui = UIController::instance;
  // currentLevelID has already been advanced and clamped. With 100 levels, skipping 99 and
  // skipping 100 both arrive here as 100, so the number alone cannot tell them apart;
  // playBeforeLastLevel decides whether the last level is loaded.
  if (game->currentLevelID != SectionSettings::TotalLevel || game->playBeforeLastLevel) {
    game->LoadLevel(game->currentLevelID);
    if (SoundManager* sound = SoundManager::instance)
      sound->PlayBackgroundSound(sound->listMusicGamePlay);
    if (ui && ui->gamePlay) ui->gamePlay->OnOpen();
    return;
  }
  // The last level was skipped: start again from the first, the furthest level stays.
  game->currentLevelID = 1;
  game->DestroyLevel();
  SectionSettings::SetCurrentLevel(1);
  // firstOpen is false because it would win over scrollToFirst and lead to the furthest level's
  // row instead of the first.
  if (ui && ui->listLevel) ui->listLevel->OnOpen(true, false);
}

SPINSIGHT_REGISTER_KIND(LosePopup) {
  kind.Field("container", &LosePopup::container)
      .Field("boardShowLevel", &LosePopup::boardShowLevel)
      .Field("tittle", &LosePopup::tittle)
      .Field("replayButton", &LosePopup::replayButton)
      .Field("selectLevelButton", &LosePopup::selectLevelButton)
      .Field("skipButton", &LosePopup::skipButton)
      .Field("crossAds", &LosePopup::crossAds)
      .Field("tittleRandoms", &LosePopup::tittleRandoms)
      .Operation("OnOpen", &LosePopup::OnOpen)
      .Operation("OnClose", &LosePopup::OnClose)
      .Operation("OnClickReplayLevel", &LosePopup::OnClickReplayLevel)
      .Operation("OnClickSkipLevel", &LosePopup::OnClickSkipLevel)
      .Operation("OnClickSelectLevel", &LosePopup::OnClickSelectLevel);
}

}  // namespace spinsight
