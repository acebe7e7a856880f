/*
 * Directs the interface from one shared instance: it picks the first screen, covers screen changes
 * with a fade, dims the game behind popups, and works the menu's settings group and audio
 * switches. A screen change travels as a callback into StartFadeScreen, runs once the layer has
 * faded in, and is uncovered by EndFadeScreen. The fade layer is moved by tweens and the dim layer
 * by frame-by-frame tasks, and both take their times from ReducedMotion. The functions near the
 * end only read this state and report it for automation.
 */
#include "ui/ui_controller.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/sound_manager.h"
#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/clock.h"
#include "engine/time/tween.h"
#include "engine/time/tween_animation.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "game/level_stars.h"
#include "game/section_settings.h"
#include "game/task_util.h"
#include "puzzle/level.h"
#include "services/bridge.h"
#include "services/cross_ads_event.h"
#include "ui/ending_screen.h"
#include "ui/game_play.h"
#include "ui/language.h"
#include "ui/list_level.h"
#include "ui/lose_popup.h"
#include "ui/motion_switch.h"
#include "ui/notice.h"
#include "ui/rate_controller.h"
#include "ui/rate_popup.h"
#include "ui/reduced_motion.h"
#include "ui/win_popup.h"

namespace spinsight {

namespace {

// Null counts as not showing, so callers can pass unset fields. An active node under an inactive
// parent does not count either.
bool IsShowing(const engine::Component* c) {
  return c && c->GetNode() && c->GetNode()->ActiveInHierarchy();
}

bool IsShowing(const engine::Node* n) { return n && n->ActiveInHierarchy(); }

void SetAlpha(engine::Image* image, float alpha) {
  if (image) image->color.a = alpha;
}

GameController* Game() { return GameController::instance; }

}  // namespace

void UIController::Created() {
  // The first living controller keeps the role, and a second one takes over only if the first is
  // already destroyed.
  if (!instance || instance->IsDestroyed()) instance = this;
  // Until this runs, and with no stored choice, ReducedMotion::IsOn() answers false, so it belongs
  // ahead of the first fade.
  ReducedMotion::SetSystemDefault(ReducedMotion::SystemAsks(Context().settings));
  // The display already runs at 60 frames per second; nothing here can change its rate.
}

void UIController::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

// Chooses among three starts: the very first run goes straight into the current level, a player
// whose current level equals the level total gets the level list, and everyone else stays on the
// menu. The icons and the star total are filled in first because they do not depend on that
// choice.
void UIController::Start() {
  UpdateSoundState();
  UpdateMusicState();
  UpdateStarTotal();
  SoundManager* sound = SoundManager::instance;
  GameController* game = Game();
  if (SectionSettings::FirstOpen()) {
    // Cleared at once, so later starts take one of the other two branches.
    SectionSettings::SetFirstOpen(false);
    HideMainMenu();
    if (gamePlay) gamePlay->OnOpen();
    if (sound) sound->PlayBackgroundSound(sound->listMusicGamePlay);
    if (game) game->LoadLevel(game->currentLevelID);
  } else if (game && game->currentLevelID == SectionSettings::TotalLevel) {
    if (listLevel) listLevel->OnOpen(true, false);
    if (sound) sound->PlayBackgroundSound(sound->listMusicGamePlay);
    HideMainMenu();
  } else if (sound) {
    sound->PlayBackgroundSound(sound->listMusicMainMenu);
  }
  TaskUtil::Delay(
      this, [this] { if (crossAds) crossAds->ShowCrossAds(); }, kCrossAdsDelay);
}

// --- screen changes

void UIController::ShowNotice(const std::string& key) {
  if (notice) notice->Show(key);
}

// Fades the layer in and then runs the callback, so whatever the callback swaps is hidden by the
// layer. The callback runs on a later frame on both paths, so callers must not expect the new
// screen when this returns.
void UIController::StartFadeScreen(Callback<> callback) {
  if (!fadeScreen || !GetScene()) {
    // Without a fade layer the change still happens, on a later frame as with the fade.
    TaskUtil::Delay(this, std::move(callback), ReducedMotion::FadeTime(kFadeScreenTime));
    return;
  }
  // EndFadeScreen leaves the node inactive, so it has to be switched on before the tween can be
  // seen.
  fadeScreen->GetNode()->SetActive(true);
  GetScene()
      ->Tweens()
      .Fade(fadeScreen, 1.0f, ReducedMotion::FadeTime(kFadeScreenTime))
      .SetEase(engine::Ease::InBack)
      .SetOwner(this)
      .OnComplete([this, callback = std::move(callback)] {
        // The fade-out is queued before the callback runs, and both happen in the same call, so
        // the screen is swapped while the layer is only about to clear.
        EndFadeScreen();
        if (callback) callback();
      });
}

void UIController::EndFadeScreen() {
  if (!fadeScreen || !GetScene()) return;
  // The completion handler holds the image itself, so it hides the layer that was faded even if
  // the field is set to another one meanwhile.
  engine::Image* image = fadeScreen;
  GetScene()
      ->Tweens()
      .Fade(image, 0.0f, ReducedMotion::FadeTime(kFadeScreenTime))
      .SetEase(engine::Ease::OutBack)
      .SetOwner(this)
      .OnComplete([image] { image->GetNode()->SetActive(false); });
}

// --- dim layer

void UIController::FadeInPanel() {
  if (!panelPopup || !GetScene()) return;
  // Switched on before the task starts, since FadeOutPanel leaves the node inactive. The 0.2
  // seconds become 0.2 * 0.3 = 0.06 with reduced motion.
  panelPopup->GetNode()->SetActive(true);
  GetScene()->Tasks().Start(this, FadeIn(kPanelAlpha, panelPopup, ReducedMotion::FadeTime(0.2f), nullptr));
}

void UIController::FadeInPanelForLoading() {
  if (!panelPopup || !GetScene()) return;
  panelPopup->GetNode()->SetActive(true);
  // The same fade as FadeInPanel with its own target alpha and half the time, 0.1 seconds.
  GetScene()->Tasks().Start(this, FadeIn(kPanelLoadingAlpha, panelPopup, ReducedMotion::FadeTime(0.1f), nullptr));
}

void UIController::FadeOutPanel() {
  if (!panelPopup || !GetScene()) return;
  engine::Image* image = panelPopup;
  // The node is switched off only in the callback, because an inactive layer would vanish at once
  // instead of fading.
  GetScene()->Tasks().Start(
      this, FadeOut(image, ReducedMotion::FadeTime(0.2f), [image] { image->GetNode()->SetActive(false); }));
}

// Raises alpha from 0 to the target over the given time, whatever alpha the image had before, and
// keeps its colour. With a time of 0.2, an elapsed 0.05 gives a quarter of the target.
engine::Task UIController::FadeIn(float target, engine::Image* image, float time,
                                  Callback<> callback) {
  const engine::Color start = image->color;
  float elapsed = 0;
  while (elapsed < time) {
    image->color = {start.r, start.g, start.b, target * std::clamp(elapsed / time, 0.0f, 1.0f)};
    elapsed += Context().clock->DeltaTime();
    co_await engine::NextFrame{};
  }
  // Sets the exact target, as the last frame of the loop usually falls short of it. A time of 0
  // skips the loop and lands here directly.
  SetAlpha(image, target);
  if (callback) callback();
}

// Lowers alpha from its present value, so a half-risen layer fades from where it stands. The time
// must be above 0 because each frame's share is divided by it.
engine::Task UIController::FadeOut(engine::Image* image, float time, Callback<> onComplete) {
  const float a0 = image->color.a;
  float p = 0;
  for (;;) {
    SetAlpha(image, a0 + (0.0f - a0) * std::clamp(p, 0.0f, 1.0f));
    co_await engine::NextFrame{};
    p += Context().clock->DeltaTime() / time;
    // Leaves before alpha 0 is drawn: with a time of 0.2 and frames of 0.05, p runs 0, 0.25, 0.5,
    // 0.75, and the last alpha is a quarter of the first. Hiding the image is up to the callback.
    if (p >= 1) break;
  }
  if (onComplete) onComplete();
}

// --- main menu

void UIController::OnPlayButtonClick() {
  SoundManager* sound = SoundManager::instance;
  if (sound) sound->PlayAudioClip(sound->playButton);
  // The game and its level number are looked up when the layer has closed, not at the press.
  // Loading comes before the menu is hidden and the play screen opened, all within one callback.
  StartFadeScreen([this] {
    if (GameController* game = Game()) game->LoadLevel(game->currentLevelID);
    HideMainMenu();
    if (gamePlay) gamePlay->OnOpen();
  });
  // Outside the callback, so the music changes and the cross ads go away at the press, while the
  // layer is still closing.
  if (sound) sound->PlayBackgroundSound(sound->listMusicGamePlay);
  if (crossAds) crossAds->HideCrossAds();
}

void UIController::OnClickSelectLevel() {
  // The menu stays up until the layer has closed. Hiding it here directly would show the swap.
  StartFadeScreen([this] {
    HideMainMenu();
    if (listLevel) listLevel->OnOpen(false, true);
  });
  if (crossAds) crossAds->HideCrossAds();
}

// Acts at once, without a fade of its own. The star total is written again because levels played
// since the last visit may have added stars, and the settings group is reset so the menu starts
// with it collapsed.
void UIController::BackToMain() {
  if (menuObj) menuObj->SetActive(true);
  UpdateStarTotal();
  ResetZoomSetting();
  if (GameController* game = Game()) game->DestroyLevel();
  if (crossAds) crossAds->ShowCrossAds();
}

void UIController::UpdateStarTotal() {
  if (!starTotalText) return;
  // With 12 stars earned, 20 levels and 3 stars a level, this reads "12 / 60".
  starTotalText->text = std::to_string(LevelStars::Total()) + " / " +
                        std::to_string(SectionSettings::TotalLevel * LevelStars::MaxStars);
}

void UIController::HideMainMenu() {
  if (menuObj) menuObj->SetActive(false);
}

// --- settings group

void UIController::OnSettingButtonClick() {
  // Presses are dropped, not queued, while the group is moving, so the two sets of tweens are not
  // started over each other.
  if (isPlaySettingAnim) return;
  if (settingGroupShowing)
    ZoomInSetting();
  else
    ZoomOutSetting();
}

// Opens the group. The showing flag changes at the start of the movement, so it names the state
// being moved to, and the next accepted press goes the other way.
void UIController::ZoomOutSetting() {
  settingGroupShowing = true;
  isPlaySettingAnim = true;
  for (engine::Node* button : listSettingButton)
    if (button) engine::TweenAnimation::RestartByTag(*button, "Out");
  UnlockSettingLater();
}

// Collapses the group with the tweens tagged "In", the counterpart of ZoomOutSetting, under the
// same lock.
void UIController::ZoomInSetting() {
  settingGroupShowing = false;
  isPlaySettingAnim = true;
  for (engine::Node* button : listSettingButton)
    if (button) engine::TweenAnimation::RestartByTag(*button, "In");
  UnlockSettingLater();
}

void UIController::UnlockSettingLater() {
  // The lock ends on a timer, not when the tweens finish, so a button tween authored longer than
  // kSettingLockTime could still be running when the next press is accepted.
  TaskUtil::Delay(this, [this] { isPlaySettingAnim = false; }, kSettingLockTime);
}

// Puts the group into its collapsed state without an animation and lifts the lock, so the next
// press on the settings button opens it.
void UIController::ResetZoomSetting() {
  settingGroupShowing = false;
  isPlaySettingAnim = false;
  for (engine::Node* button : listSettingButton) {
    if (!button) continue;
    // A running expand or collapse would otherwise bring the button back.
    for (auto* anim : button->GetComponents<engine::TweenAnimation>()) anim->Stop(false);
    // Follows the stop above, so no running tween overwrites the zero scale.
    button->SetLocalScale({0, 0, 0});
  }
}

// --- switches

void UIController::OnMusicButtonClick() {
  SoundManager* sound = SoundManager::instance;
  if (!sound) return;
  // Changed before the icon is updated, because UpdateMusicState reads the value back from the
  // manager.
  sound->SetMusicEnable(!sound->MusicEnable());
  UpdateMusicState();
  sound->UpdateSoundBG();
}

void UIController::OnSoundButtonClick() {
  SoundManager* sound = SoundManager::instance;
  if (!sound) return;
  sound->SetSoundEnable(!sound->SoundEnable());
  UpdateSoundState();
}

void UIController::OnLanguageButtonClick() {
  // Needs a string table in the context, as the pointer is dereferenced here. The preferences are
  // handed on as a pointer.
  language::Next(*Context().strings, Context().prefs);
}

void UIController::UpdateMusicState() {
  if (!musicImage) return;
  // The manager's live value comes first, and the stored setting is used only when there is no
  // manager, so the icon can be drawn either way.
  const bool on = SoundManager::instance ? SoundManager::instance->MusicEnable()
                                         : SectionSettings::MusicEnable();
  musicImage->sprite = on ? musicEnableSprite : musicDisableSprite;
}

void UIController::UpdateSoundState() {
  if (!soundImage) return;
  const bool on = SoundManager::instance ? SoundManager::instance->SoundEnable()
                                         : SectionSettings::SoundEnable();
  soundImage->sprite = on ? soundEnableSprite : soundDisableSprite;
}

// --- automation: which screen is in front, and the interface state tests look at

namespace {

// Returns the first match from front to back, so the order of the tests is the rule. A rating
// popup over a win popup leaves both nodes active, and testing the win first would report "win"
// for a screen that is covered.
std::string ScreenNameOf(engine::Scene& scene) {
  if (Bridge::IsFullScreenAdShowing(scene)) return "ad";
  const UIController* ui = UIController::instance;
  if (RateController::instance && IsShowing(RateController::instance->ratePopup)) return "rate";
  if (!ui) return "none";
  if (EndingScreen::instance && EndingScreen::instance->Showing()) return "ending";
  if (IsShowing(ui->winPopup)) return "win";
  if (IsShowing(ui->losePopup)) return "lose";
  // The list is judged by its own flag rather than by its node, unlike the popups around it.
  if (ui->listLevel && ui->listLevel->showing) return "list";
  if (IsShowing(ui->menuObj)) return "menu";
  if (IsShowing(ui->gamePlay)) return "play";
  return "none";
}

nlohmann::json Scales(const std::vector<engine::Node*>& nodes) {
  nlohmann::json out = nlohmann::json::array();
  // A null entry becomes 0 instead of being skipped, so each number keeps the position of its
  // button. Only x is reported.
  for (const engine::Node* n : nodes) out.push_back(n ? n->LocalScale().x : 0.0f);
  return out;
}

// A screen rectangle from the top-left, y down, as scripts and screenshots count: x0 y0 x1 y1.
nlohmann::json TopLeftBox(std::initializer_list<engine::Vec2> corners, float screenHeight) {
  // Starts with the box inside out, so the first corner replaces all four limits.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const engine::Vec2 c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    // Turns y over: on a screen 1000 high, corners at y 200 and 300 from the bottom become 800 and
    // 700, giving y0 = 700 and y1 = 800.
    y0 = std::min(y0, screenHeight - c.y);
    y1 = std::max(y1, screenHeight - c.y);
  }
  return {x0, y0, x1, y1};
}

// A sprite's picture on screen, from the top-left.
nlohmann::json SpriteBox(const engine::SpriteRenderer& sprite, const engine::Camera& camera) {
  const engine::Affine quad = sprite.WorldQuad();
  // Maps a corner of the unit quad through the sprite's world transform to the screen. All four
  // corners are needed, since a rotated sprite can reach its limits at any of them.
  auto onScreen = [&](float u, float v) { return camera.WorldToScreen(quad.Apply({u, v, 0})).XY(); };
  return TopLeftBox({onScreen(0, 0), onScreen(1, 0), onScreen(0, 1), onScreen(1, 1)},
                    camera.ScreenSize().y);
}

// The open result popup's board and the outcome's decoration pictures on screen.
nlohmann::json ResultBoard(engine::Scene& scene) {
  const UIController* ui = UIController::instance;
  const GameController* game = Game();
  const engine::Camera* camera = scene.Context().mainCamera;
  // Null means there is nothing to measure, and UiStateOf then leaves the "resultBoard" key out.
  if (!ui || !game || !game->currentLevel || !camera) return nullptr;
  const engine::Node* board = nullptr;
  const engine::Node* decoration = nullptr;
  if (IsShowing(ui->winPopup)) {
    board = ui->winPopup->boardShowLevel;
    decoration = game->currentLevel->decoWin;
  } else if (IsShowing(ui->losePopup)) {
    board = ui->losePopup->boardShowLevel;
    decoration = game->currentLevel->decoLose;
  }
  const auto* rect = board ? board->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return nullptr;
  const float height = camera->ScreenSize().y;
  const auto c = rect->ScreenCorners();
  nlohmann::json j;
  j["board"] = TopLeftBox({c[0], c[1], c[2], c[3]}, height);
  j["decorations"] = nlohmann::json::array();
  // The null test sits in the loop condition, so a level without decorations yields an empty array
  // while the board is still reported.
  for (std::size_t i = 0; decoration && i < decoration->ChildCount(); ++i) {
    const engine::Node* child = decoration->Child(i);
    const auto* sprite = child->GetComponent<engine::SpriteRenderer>();
    // Inactive children and renderers without a picture are skipped, as they draw nothing to
    // measure.
    if (!child->ActiveInHierarchy() || !sprite || !sprite->sprite) continue;
    j["decorations"].push_back(SpriteBox(*sprite, *camera));
  }
  return j;
}

// How the game fits the screen's shape: the scaler's match, the bar's bottom group, the
// camera and the level's own (portrait) background.
nlohmann::json LayoutState(engine::Scene& scene) {
  const engine::Camera* camera = scene.Context().mainCamera;
  const GameController* game = Game();
  if (!camera || !game) return nullptr;
  const engine::Vec2 screen = camera->ScreenSize();
  nlohmann::json j;
  j["screen"] = {screen.x, screen.y};
  j["camera"] = camera->orthographicSize;
  // Null here says the scaler is not set. The "bar" and "playArea" keys are instead left out when
  // they cannot be measured, so readers must allow for both forms.
  j["match"] = game->canvasScaler ? nlohmann::json(game->canvasScaler->matchWidthOrHeight)
                                  : nlohmann::json(nullptr);
  const UIController* ui = UIController::instance;
  const engine::Node* bottom = ui && ui->gamePlay ? ui->gamePlay->bottomObject : nullptr;
  j["barY"] = bottom ? nlohmann::json(bottom->LocalPosition().y) : nlohmann::json(nullptr);
  if (const auto* rect = bottom ? bottom->GetComponent<engine::RectTransform>() : nullptr) {
    const auto c = rect->ScreenCorners();
    j["bar"] = TopLeftBox({c[0], c[1], c[2], c[3]}, screen.y);
  }
  const engine::Node* level = game->currentLevelNode;
  // Found by name, so renaming that node in a level drops "playArea" from the report.
  const engine::Node* background = level ? level->Find("Background") : nullptr;
  if (const auto* sprite = background ? background->GetComponent<engine::SpriteRenderer>() : nullptr)
    j["playArea"] = SpriteBox(*sprite, *camera);
  return j;
}

nlohmann::json UiStateOf(engine::Scene& scene) {
  const UIController* ui = UIController::instance;
  if (!ui) return nullptr;
  nlohmann::json j;
  // A number is the layer's alpha and null means its node is not active, so an active layer at
  // alpha 0 can be told from a hidden one.
  j["fade"] = IsShowing(ui->fadeScreen) ? nlohmann::json(ui->fadeScreen->color.a) : nullptr;
  j["dim"] = IsShowing(ui->panelPopup) ? nlohmann::json(ui->panelPopup->color.a) : nullptr;
  j["settingsShowing"] = ui->settingGroupShowing;
  j["settingsLocked"] = ui->isPlaySettingAnim;
  j["settingButtons"] = Scales(ui->listSettingButton);
  j["hint"] = IsShowing(ui->hintObj);
  j["notice"] = ui->notice ? nlohmann::json(ui->notice->Showing()) : nlohmann::json(nullptr);
  j["menuStars"] = ui->starTotalText ? nlohmann::json(ui->starTotalText->text) : nullptr;
  j["barTurns"] = ui->gamePlay && ui->gamePlay->turnsText
                      ? nlohmann::json(ui->gamePlay->turnsText->text)
                      : nullptr;
  const GameController* game = Game();
  j["loadedLevel"] = game && game->currentLevelNode ? nlohmann::json(game->currentLevelNode->Name())
                                                    : nlohmann::json(nullptr);
  // What the two switches show, read from their icons.
  j["musicIcon"] = ui->musicImage && ui->musicImage->sprite == ui->musicEnableSprite ? "on" : "off";
  j["soundIcon"] = ui->soundImage && ui->soundImage->sprite == ui->soundEnableSprite ? "on" : "off";
  // Taken from the setting, while "motionIcon" below is taken from the sprite on display, so a
  // test can compare the two.
  j["reducedMotion"] = ReducedMotion::IsOn();
  const auto switches = scene.FindAll<MotionSwitch>();
  // Only the first switch found is reported, and the key is missing when there is none or its icon
  // is unset.
  if (!switches.empty() && switches.front()->icon)
    j["motionIcon"] =
        switches.front()->icon->sprite == switches.front()->reducedSprite ? "reduced" : "full";
  // The level's scale, which the result popups' zoom takes down to the board's.
  if (game && game->currentLevelNode) j["levelScale"] = game->currentLevelNode->LocalScale().x;
  // These keys depend on the popup being assigned, not on its being open, so the scales can also
  // be read while it is closed.
  if (ui->winPopup)
    j["winButtons"] = Scales({ui->winPopup->replayButton, ui->winPopup->selectLevelButton,
                              ui->winPopup->nextButton});
  if (ui->winPopup)
    j["winStars"] = {{"lit", ui->winPopup->LitStars()}, {"scales", Scales(ui->winPopup->StarNodes())}};
  if (ui->losePopup)
    j["loseButtons"] = Scales({ui->losePopup->replayButton, ui->losePopup->selectLevelButton,
                               ui->losePopup->skipButton});
  if (nlohmann::json board = ResultBoard(scene); !board.is_null()) j["resultBoard"] = std::move(board);
  if (const RateController* rate = RateController::instance; rate && rate->ratePopup)
    j["rateClosable"] = rate->ratePopup->allowClickClose;
  j["language"] = scene.Context().strings->Language();
  // Every text of an active node, in tree order: what a player could read.
  nlohmann::json texts = nlohmann::json::array();
  for (const engine::Text* text : scene.Root()->GetComponentsInChildren<engine::Text>())
    if (!text->text.empty()) texts.push_back(text->text);
  j["texts"] = std::move(texts);
  return j;
}

}  // namespace

// This and the two functions below are the class's way to the file-local readers above, which take
// the scene and change nothing in it.
std::string UIController::AutomationScreen(engine::Scene& scene) { return ScreenNameOf(scene); }

nlohmann::json UIController::AutomationState(engine::Scene& scene) { return UiStateOf(scene); }

nlohmann::json UIController::AutomationLayout(engine::Scene& scene) { return LayoutState(scene); }

// Fields and handlers are registered under these strings, which do not follow when a C++ member is
// renamed.
SPINSIGHT_REGISTER_KIND(UIController) {
  kind.Field("listLevel", &UIController::listLevel)
      .Field("winPopup", &UIController::winPopup)
      .Field("losePopup", &UIController::losePopup)
      .Field("hintObj", &UIController::hintObj)
      .Field("notice", &UIController::notice)
      .Field("starTotalText", &UIController::starTotalText)
      .Field("panelPopup", &UIController::panelPopup)
      .Field("menuObj", &UIController::menuObj)
      .Field("fadeScreen", &UIController::fadeScreen)
      .Field("crossAds", &UIController::crossAds)
      .Field("gamePlay", &UIController::gamePlay)
      .Field("listSettingButton", &UIController::listSettingButton)
      .Field("musicImage", &UIController::musicImage)
      .Field("musicEnableSprite", &UIController::musicEnableSprite)
      .Field("musicDisableSprite", &UIController::musicDisableSprite)
      .Field("soundImage", &UIController::soundImage)
      .Field("soundEnableSprite", &UIController::soundEnableSprite)
      .Field("soundDisableSprite", &UIController::soundDisableSprite)
      .Operation("OnPlayButtonClick", &UIController::OnPlayButtonClick)
      .Operation("OnClickSelectLevel", &UIController::OnClickSelectLevel)
      .Operation("OnSettingButtonClick", &UIController::OnSettingButtonClick)
      .Operation("OnMusicButtonClick", &UIController::OnMusicButtonClick)
      .Operation("OnSoundButtonClick", &UIController::OnSoundButtonClick)
      .Operation("OnLanguageButtonClick", &UIController::OnLanguageButtonClick)
      .Operation("BackToMain", &UIController::BackToMain)
      .Operation("FadeInPanel", &UIController::FadeInPanel)
      .Operation("FadeOutPanel", &UIController::FadeOutPanel)
      .Operation("FadeInPanelForLoading", &UIController::FadeInPanelForLoading)
      .Operation("ResetZoomSetting", &UIController::ResetZoomSetting);
}

}  // namespace spinsight
