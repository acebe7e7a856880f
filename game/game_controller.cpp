/*
 * Runs the game's level cycle: it loads a level from its template, takes its win or loss, saves
 * progress and moves on to the next level, a replay or the level list. currentLevelID names the
 * level to play next and moves on with a win, while playedLevelID keeps the one last loaded.
 * Delayed work captures loadSerial_ and gives up if another level has loaded since. Between levels
 * it parses the next template and decodes pictures ahead of need. It also fits the canvas and the
 * bottom bar to the screen's shape.
 */
#include "game/game_controller.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/sound_manager.h"
#include "engine/assets/background_jobs.h"
#include "engine/assets/registry.h"
#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level_stars.h"
#include "game/section_settings.h"
#include "game/task_util.h"
#include "puzzle/level.h"
#include "services/bridge.h"
#include "ui/button_row.h"
#include "ui/game_play.h"
#include "ui/list_level.h"
#include "ui/lose_popup.h"
#include "ui/notice.h"
#include "ui/rate_controller.h"
#include "ui/rate_popup.h"
#include "ui/ui_controller.h"
#include "ui/win_popup.h"

namespace spinsight {

namespace {

constexpr float kFreeHintDelay = 0.15f;
// The next level is prepared once the new one has faded in and rests.
constexpr float kPrepareDelay = 1.0f;
constexpr float kPopupDelay = 1.0f;  // after the level's own second
// Compared with currentLevelID in FinishOutcome(), after a win has already advanced it.
constexpr int kFirstOutcomeInterstitialLevel = 4;
constexpr float kReferenceAspect = 0.56f;  // a 9:16 screen, rounded

// Keeps an id within 0..TotalLevel, so advancing from the last level stays on it.
int Clamp(int level) { return std::clamp(level, 0, SectionSettings::TotalLevel); }

// The textures of the sprites and pictures `loader` holds.
std::vector<std::shared_ptr<engine::Texture>> CachedTextures(const engine::ResourceLoader& loader) {
  // A texture that is cached itself and also used by a cached sprite can appear twice;
  // ParseLevelAhead() only tests for membership, so that does no harm there.
  std::vector<std::shared_ptr<engine::Texture>> out = loader.CachedAssets<engine::Texture>();
  for (const auto& sprite : loader.CachedAssets<engine::Sprite>())
    if (sprite->texture) out.push_back(sprite->texture);
  return out;
}

// Both helpers may give null, so each caller tests the result before using it.
UIController* Ui() { return UIController::instance; }
GamePlay* Bar() { return Ui() ? Ui()->gamePlay : nullptr; }

}  // namespace

// The level id and the decode-ahead setting are read first because ParseLevelAhead() and
// DecodeAhead() below depend on them.
void GameController::Created() {
  Context().input->SetMultiTouch(false);
  instance = this;
  currentLevelID = SectionSettings::CurrentLevel();
  isDecodingAhead_ = Context().settings->GetBool(DecodeAheadSetting, true);
  // A first launch goes into this level on the first frame, and the play button opens it: parse
  // it now and have its pictures decoded while the rest of the start-up runs, where that can
  // run beside it. The interface's own pictures are left to their first draw: most of them are
  // not on the first screen, and they would only add to the start's memory.
  const std::vector<std::shared_ptr<engine::Texture>> pictures = ParseLevelAhead(currentLevelID);
  if (engine::BackgroundJobs::kRunsAside) DecodeAhead(pictures);
}

// Records the authored canvas match and bar height before ApplyScreenLayout() overwrites them.
// Update() lays nothing out until hasAuthoredLayout_ is set, or it would work from values not yet
// recorded.
void GameController::Start() {
  if (canvasScaler) authoredMatch_ = canvasScaler->matchWidthOrHeight;
  if (GamePlay* bar = Bar(); bar && bar->bottomObject)
    authoredBarY_ = bar->bottomObject->LocalPosition().y;
  hasAuthoredLayout_ = true;
  ApplyScreenLayout();
}

// Lays the screen out again only when its size differs from the one last laid out, such as after a
// window resize.
void GameController::Update() {
  const engine::Camera* camera = Context().mainCamera;
  if (hasAuthoredLayout_ && camera && camera->ScreenSize() != layoutScreen_) ApplyScreenLayout();
}

void GameController::ApplyScreenLayout() {
  if (const engine::Camera* camera = Context().mainCamera) layoutScreen_ = camera->ScreenSize();
  const float aspect = CurrentScreenAspect();
  if (canvasScaler) {
    // Screens narrower than the reference match by width (0) and wider ones by height (1). The
    // aspect is rounded to two places first, so 720 / 1280 = 0.5625 counts as 0.56 and keeps the
    // authored match.
    if (aspect < kReferenceAspect)
      canvasScaler->matchWidthOrHeight = 0;
    else if (aspect > kReferenceAspect)
      canvasScaler->matchWidthOrHeight = 1;
    else
      canvasScaler->matchWidthOrHeight = authoredMatch_;
  }
  // The bar goes back to its authored height before CalibrationUI() adds its offset; otherwise the
  // offsets would pile up with each change of screen size.
  if (GamePlay* bar = Bar(); bar && bar->bottomObject) {
    const engine::Vec3 p = bar->bottomObject->LocalPosition();
    bar->bottomObject->SetLocalPosition({p.x, authoredBarY_, p.z});
  }
  CalibrationUI();
}

void GameController::OnDestroyed() {
  // Clears the pointer only if it is still this controller's, so a newer one that has taken over
  // stays reachable.
  if (instance == this) instance = nullptr;
}

float GameController::CurrentScreenAspect() const {
  const engine::Camera* camera = Context().mainCamera;
  const float aspect = camera ? camera->Aspect() : 720.0f / 1280.0f;
  return TaskUtil::Round(aspect, 2);
}

// Raises the bar's y on screens narrower than the reference. At an aspect of 0.46 it adds (1 -
// 0.46) * 200 = 108. It adds to the current position, so ApplyScreenLayout() must reset that
// first.
void GameController::CalibrationUI() {
  const float aspect = CurrentScreenAspect();
  if (aspect >= kReferenceAspect) return;
  GamePlay* bar = Bar();
  if (!bar || !bar->bottomObject) return;
  const engine::Vec3 p = bar->bottomObject->LocalPosition();
  bar->bottomObject->SetLocalPosition({p.x, p.y + (1 - aspect) * 200, 0});
}

// --- levels

void GameController::LoadLevel(int id) {
  currentState = State::Play;
  if (GamePlay* bar = Bar(); bar && bar->levelName)
    bar->levelName->SetKey("bar.level", {std::to_string(id)});
  // Never read again: this local keeps the wanted template referenced while DestroyLevel() unloads
  // what is unused. The members are released first, so a template that is not wanted can go. With
  // 5 played and 6 prepared, loading 6 holds the prepared one and loading 5 again holds the played
  // one.
  std::shared_ptr<const engine::Template> prepared =
      id == nextTemplateID_ ? nextTemplate_ : id == playedTemplateID_ ? playedTemplate_ : nullptr;
  playedTemplate_.reset();
  nextTemplate_.reset();
  playedTemplateID_ = nextTemplateID_ = 0;
  DestroyLevel();

  const std::string path = LevelPath + std::to_string(id);
  engine::ResourceLoader* loader = Context().resources;
  std::string error;
  std::shared_ptr<const engine::Template> tpl = loader->LoadTemplate(path, &error);
  engine::Node* node = tpl ? loader->Instantiate(*tpl, levelParent ? levelParent : GetNode())
                           : nullptr;
  Level* level = node ? node->GetComponent<Level>() : nullptr;
  // On failure currentLevel stays null, as DestroyLevel() left it, and currentLevelID and
  // playedLevelID keep their old values. A node without a Level is destroyed so that it does not
  // linger in the scene.
  if (!level) {
    if (node) {
      error = "the template's root has no Level";
      node->Destroy();
    }
    Context().log->Error("LoadLevel: level " + std::to_string(id) + " (" + path +
                           ") cannot be played: " + error + "; opening the level list");
    // A frame later, so that whoever asked for the level and then opens the bar is overruled.
    TaskUtil::Delay(this, [this] { OpenLevelList(true); }, 0);
    return;
  }

  // Makes tasks still waiting from the previous level stale: they compare the serial they captured
  // with this one. A failed load returns before this point, which is why the hint and popup tasks
  // also test currentLevel.
  ++loadSerial_;
  // A check cut short by the last level's outcome never cleared the guard.
  blockSpam = false;
  node->SetName("Level_" + std::to_string(id));
  currentLevelNode = node;
  currentLevel = level;
  currentLevelID = id;
  playedLevelID = id;
  earnedStars = 0;
  // Tells a win on 29 from a win on 30, since both leave currentLevelID at 30. After 29 the flag
  // is true, so GoOnAfterLevel() loads 30 and ReplayLevel() loads 29; after 30 it is false, so
  // they open the list and load 30.
  playBeforeLastLevel = id == 29;

  engine::Node* hintObj = Ui() ? Ui()->hintObj : nullptr;
  if (hintObj) hintObj->SetActive(true);
  if (currentLevelID <= 2) {
    // The first two levels show their hint for free, without the hint control.
    if (hintObj) hintObj->SetActive(false);
    TaskUtil::Delay(
        this,
        [this, serial = loadSerial_] {
          if (serial == loadSerial_ && currentLevel) currentLevel->ShowHint();
        },
        kFreeHintDelay);
  }
  // The bar as this level has it on the frame it loads, not a frame later: its turns, and its
  // buttons closed up around a hint control that came or went.
  if (GamePlay* bar = Bar()) bar->ShowTurns();
  if (engine::Node* row = hintObj ? hintObj->Parent() : nullptr)
    if (auto* buttons = row->GetComponent<ButtonRow>()) buttons->Arrange();
  if (Bridge::instance) Bridge::instance->SendEventLoadLevel(currentLevelID);
  // Held so that restarting this level finds its template still referenced.
  playedTemplate_ = tpl;
  playedTemplateID_ = id;
  // The last level has no successor to prepare.
  if (isPreparingNextLevel && id < SectionSettings::TotalLevel)
    TaskUtil::Delay(
        this,
        [this, id, serial = loadSerial_] {
          if (serial == loadSerial_) PrepareLevel(id + 1);
        },
        kPrepareDelay);
}

void GameController::PrepareLevel(int id) {
  DecodeAhead(ParseLevelAhead(id));
  DecodeAhead(EndOfLevelPictures());
}

// The popups that close a level (the win popup, the rating prompt after it): their pictures
// decoded beside play, so the frame that first shows them does not wait for them.
std::vector<std::shared_ptr<engine::Texture>> GameController::EndOfLevelPictures() const {
  std::vector<const engine::Node*> popups;
  if (Ui() && Ui()->winPopup) popups.push_back(Ui()->winPopup->GetNode());
  if (RateController::instance && RateController::instance->ratePopup)
    popups.push_back(RateController::instance->ratePopup->GetNode());
  std::vector<std::shared_ptr<engine::Texture>> pictures;
  for (const engine::Node* popup : popups) {
    if (!popup) continue;
    for (const engine::Image* image : popup->GetComponentsInChildren<engine::Image>(true))
      if (image->sprite && image->sprite->texture) pictures.push_back(image->sprite->texture);
  }
  return pictures;
}

// Parses a level into nextTemplate_ and returns just the textures this brought into the cache,
// found by comparing the cache before and after. If it held A and B and now holds A, B and C, the
// result is C.
std::vector<std::shared_ptr<engine::Texture>> GameController::ParseLevelAhead(int id) {
  engine::ResourceLoader* loader = Context().resources;
  if (!loader) return {};
  const std::vector<std::shared_ptr<engine::Texture>> before = CachedTextures(*loader);
  // Quietly: a level that does not load says so when it is asked for.
  std::string error;
  nextTemplate_ = loader->LoadTemplate(LevelPath + std::to_string(id), &error);
  // 0 marks that nothing is prepared, so LoadLevel() does not take a failed parse for a ready
  // template.
  nextTemplateID_ = nextTemplate_ ? id : 0;
  std::vector<std::shared_ptr<engine::Texture>> brought = CachedTextures(*loader);
  std::erase_if(brought, [&before](const auto& texture) {
    return std::find(before.begin(), before.end(), texture) != before.end();
  });
  return brought;
}

void GameController::DecodeAhead(const std::vector<std::shared_ptr<engine::Texture>>& textures) {
  if (!isDecodingAhead_ || textures.empty()) return;
  engine::BackgroundJobs& jobs = Context().resources->Background();
  // Textures ready to draw are skipped, so calling this again for the same pictures does not queue
  // finished work.
  for (const auto& texture : textures)
    if (!texture->IsPreparedForDrawing()) engine::Texture::PrepareInBackground(texture, jobs);
}

// Does nothing but clear the pointers when no level is loaded. The ids are left alone, so a caller
// can still load by currentLevelID afterwards.
void GameController::DestroyLevel() {
  if (currentLevelNode) {
    currentLevelNode->Destroy();
    Context().resources->UnloadUnused();
  }
  currentLevelNode = nullptr;
  currentLevel = nullptr;
}

void GameController::OpenLevelList(bool scrollToFirst) {
  if (UIController* ui = Ui(); ui && ui->listLevel) ui->listLevel->OnOpen(scrollToFirst, false);
}

// --- progress

void GameController::NextLevelData() {
  // Only the furthest level opens a new one, and the test must come before currentLevelID moves.
  // With 7 the furthest, finishing 7 makes both 8, while finishing 3 again makes currentLevelID 4
  // and leaves the furthest at 7.
  if (currentLevelID == SectionSettings::BiggestPlayLevel())
    SectionSettings::SetBiggestPlayLevel(Clamp(SectionSettings::BiggestPlayLevel() + 1));
  currentLevelID = Clamp(currentLevelID + 1);
  SectionSettings::SetCurrentLevel(currentLevelID);
}

// Unlike RestartLevel(), this saves the current level and brings the stored progress back into
// range, and it does not carry a shown hint over.
void GameController::ReloadLevel() {
  if (currentLevelID == SectionSettings::BiggestPlayLevel())
    SectionSettings::SetBiggestPlayLevel(Clamp(SectionSettings::BiggestPlayLevel()));
  currentLevelID = Clamp(currentLevelID);
  SectionSettings::SetCurrentLevel(currentLevelID);
  LoadLevel(currentLevelID);
  currentState = State::Play;
}

// Counts on NextLevelData() having run: after winning 5, currentLevelID is 6 and 6 - 1 loads 5
// again.
void GameController::ReplayLevel() {
  // After a win currentLevelID already names the next level, except after level 30.
  if (currentLevelID == SectionSettings::TotalLevel && !playBeforeLastLevel)
    LoadLevel(SectionSettings::TotalLevel);
  else
    LoadLevel(currentLevelID - 1);
}

// No increment here, because the win has already advanced and saved currentLevelID.
void GameController::NextLevel() { LoadLevel(currentLevelID); }

void GameController::RestartLevel() {
  // Read before LoadLevel(), which replaces currentLevel with a fresh level whose hint has not
  // been asked for.
  const bool isHintShown = currentLevel && currentLevel->isShowedHint;
  LoadLevel(currentLevelID);
  // The first two levels show theirs by themselves.
  if (isHintShown && currentLevel && currentLevelID > 2) currentLevel->ShowHint();
}

void GameController::GoOnAfterLevel() {
  if (currentLevelID != SectionSettings::TotalLevel || playBeforeLastLevel)
    LoadLevel(currentLevelID);
  else
    OpenLevelList(true);
}

// --- rewarded actions

bool GameController::CanShowReward() const {
  // A rewarded action needs a level in play with no outcome yet and nothing moving.
  if (currentState == State::UI || !currentLevel) return false;
  if (currentLevel->isWin || currentLevel->isLose) return false;
  if (currentLevel->ExistsAnObjectIsMoving()) return false;
  return !blockSpam;
}

void GameController::OnSkipLevelButtonClick() {
  if (!CanShowReward() || !Bridge::instance) return;
  // The handler made by Bind() does nothing once this controller is destroyed, so a late answer is
  // harmless to it. The second handler captures nothing and looks the interface up when called.
  Bridge::instance->ShowReward(Callback<>::Bind(this, &GameController::SkipNewLevel), [] {
    if (UIController::instance) UIController::instance->ShowNotice(Notice::kWatchForSkip);
  });
}

void GameController::WatchHintVideo() {
  if (!CanShowReward() || !Bridge::instance) return;
  Bridge::instance->ShowReward(Callback<>::Bind(this, &GameController::ShowHintReward), [] {
    if (UIController::instance) UIController::instance->ShowNotice(Notice::kWatchForHint);
  });
}

// Progress is advanced before going on, since GoOnAfterLevel() loads whatever currentLevelID then
// names. No stars are recorded for a skipped level. Without an interface there is no fade to wait
// for, so it goes on directly.
void GameController::SkipNewLevel() {
  if (currentLevel) currentLevel->HideHint();
  NextLevelData();
  if (UIController* ui = Ui())
    ui->StartFadeScreen([this] { GoOnAfterLevel(); });
  else
    GoOnAfterLevel();
}

void GameController::ShowHintReward() {
  if (SoundManager* sound = SoundManager::instance) sound->PlayAudioClip(sound->hintButton);
  if (currentLevel) currentLevel->ShowHint();
  if (Bridge::instance) Bridge::instance->SendEventWatchHintLevel(currentLevelID);
}

// --- outcomes

void GameController::DOWin() {
  // Only the first outcome counts; a second win, or a loss after a win, is ignored.
  if (!currentLevel || currentLevel->isWin || currentLevel->isLose) return;
  currentLevel->isWin = true;
  earnedStars = LevelStars::ForTurns(currentLevel->turns, currentLevel->par);
  // The stars and the completion event must use currentLevelID before NextLevelData() advances it:
  // winning 5 records and reports 5, and only then does it become 6.
  LevelStars::Record(currentLevelID, earnedStars);
  currentLevel->Win([this] { FinishOutcome(true); });
  if (Bridge::instance) Bridge::instance->SendEventCompleteLevel(currentLevelID);
  NextLevelData();
}

// Progress does not move on a loss, so currentLevelID still names the lost level and
// RestartLevel() loads it again.
void GameController::DOLose() {
  if (!currentLevel || currentLevel->isWin || currentLevel->isLose) return;
  currentLevel->isLose = true;
  currentLevel->Lose([this] { FinishOutcome(false); });
  if (Bridge::instance) Bridge::instance->SendEventFailLevel(currentLevelID);
}

// The level's own second is over: one more second, then the popup; the interstitial is asked
// for at once.
void GameController::FinishOutcome(bool isWin) {
  TaskUtil::Delay(
      this,
      [this, isWin, serial = loadSerial_] {
        // If the player has restarted or left the level during the delay, the popup would belong
        // to a level that is gone.
        if (serial != loadSerial_ || !currentLevel) return;
        if (GamePlay* bar = Bar()) bar->OnClose();
        UIController* ui = Ui();
        if (isWin) {
          if (ui && ui->winPopup) ui->winPopup->OnOpen();
        } else if (ui && ui->losePopup) {
          ui->losePopup->OnOpen();
        }
      },
      kPopupDelay);
  // A win has already advanced currentLevelID, so winning 3 compares 4 and asks for an
  // interstitial, while losing 3 compares 3 and does not.
  if (currentLevelID >= kFirstOutcomeInterstitialLevel && Bridge::instance)
    Bridge::instance->ShowInterstitial(isWin ? InterstitialPosition::ShowWin
                                             : InterstitialPosition::ShowLose);
}

// --- registration

SPINSIGHT_REGISTER_ENUM_AS(GameControllerState, GameController::State, {"UI", 0}, {"Play", 1});

// Binds the names on the left to members, so renaming a string here means changing whatever refers
// to it by that name; renaming the C++ member alone does not.
SPINSIGHT_REGISTER_KIND(GameController) {
  kind.Field("levelParent", &GameController::levelParent)
      .Field("canvasScaler", &GameController::canvasScaler)
      .Operation("LoadLevel", &GameController::LoadLevel)
      .Operation("DestroyLevel", &GameController::DestroyLevel)
      .Operation("NextLevelData", &GameController::NextLevelData)
      .Operation("ReloadLevel", &GameController::ReloadLevel)
      .Operation("ReplayLevel", &GameController::ReplayLevel)
      .Operation("NextLevel", &GameController::NextLevel)
      .Operation("RestartLevel", &GameController::RestartLevel)
      .Operation("OnSkipLevelButtonClick", &GameController::OnSkipLevelButtonClick)
      .Operation("WatchHintVideo", &GameController::WatchHintVideo)
      .Operation("SkipNewLevel", &GameController::SkipNewLevel)
      .Operation("DOWin", &GameController::DOWin)
      .Operation("DOLose", &GameController::DOLose);
}

}  // namespace spinsight
