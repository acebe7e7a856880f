#include "ui/win_popup.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "audio/sound_manager.h"
#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/ease.h"
#include "engine/time/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "game/section_settings.h"
#include "game/task_util.h"
#include "puzzle/level.h"
#include "services/bridge.h"
#include "services/cross_ads_event.h"
#include "services/interstitial_position.h"
#include "ui/ending_screen.h"
#include "ui/game_play.h"
#include "ui/list_level.h"
#include "ui/rate_controller.h"
#include "ui/reduced_motion.h"
#include "ui/ui_controller.h"

namespace spinsight {

namespace result_popup {

void ShowRandomTitle(engine::Component& owner, engine::Text* text,
                     const std::vector<std::string>& titles) {
  if (!text || titles.empty()) return;
  const int count = static_cast<int>(titles.size());
  const int i = owner.Context().random->Range(0, count);
  text->SetKey(titles[static_cast<std::size_t>(i)]);
}

engine::Vec3 BoardPoint(engine::Component& owner, const engine::Node* board) {
  if (!board) return {};
  const engine::Canvas* canvas = engine::Canvas::Of(board);
  const engine::Camera* camera = owner.Context().mainCamera;
  if (!canvas || !camera) return board->Position();
  // The node's pivot, in canvas units, then on screen, then in the world.
  const engine::Vec3 inCanvas = engine::UiLayout::InCanvas(*board).matrix.Apply({0, 0, 0});
  const engine::Vec2 screen = canvas->CanvasToScreen(inCanvas.XY());
  return camera->ScreenToWorld({screen.x, screen.y, 0});
}

namespace {

struct WorldBox {
  engine::Vec2 min;
  engine::Vec2 max;
};

WorldBox BoxOf(engine::Vec3 a, engine::Vec3 b) {
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// The board's rectangle in the world, when it is a node of a canvas.
std::optional<WorldBox> BoardBox(engine::Component& owner, const engine::Node* board) {
  if (!board) return std::nullopt;
  const engine::Canvas* canvas = engine::Canvas::Of(board);
  const engine::Camera* camera = owner.Context().mainCamera;
  if (!canvas || !camera) return std::nullopt;
  const engine::UiPlacement placement = engine::UiLayout::InCanvas(*board);
  auto toWorld = [&](float x, float y) {
    const engine::Vec2 screen = canvas->CanvasToScreen(placement.matrix.Apply({x, y, 0}).XY());
    return camera->ScreenToWorld({screen.x, screen.y, 0});
  };
  const engine::UiRect& r = placement.rect;
  return BoxOf(toWorld(r.x, r.y), toWorld(r.XMax(), r.YMax()));
}

// The level's background picture in the world, before the zoom.
std::optional<WorldBox> BackgroundBox(const engine::Node* levelRoot) {
  const engine::Node* node = levelRoot->Find("Background");
  const auto* sprite = node ? node->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!sprite || !sprite->sprite) return std::nullopt;
  const engine::Affine quad = sprite->WorldQuad();
  return BoxOf(quad.Apply({0, 0, 0}), quad.Apply({1, 1, 0}));
}

// The root's end position on one axis, moved as little as needed for the zoomed background
// to cover the board's [lo, hi]; centred when it cannot.
float KeepOnBackground(float offset, float lo, float hi, float backgroundLo, float backgroundHi) {
  const float least = hi - kLevelScale * backgroundHi;
  const float most = lo - kLevelScale * backgroundLo;
  if (least > most) return (least + most) / 2;
  return std::clamp(offset, least, most);
}

// The root's end position on one axis that keeps the focus `f` a fifth of the board inside
// [lo, hi]: the one who won or lost stays in the picture even at the level's edge.
float KeepFocusInside(float offset, float f, float lo, float hi) {
  const float margin = (hi - lo) / 5;
  return std::clamp(offset, lo + margin - kLevelScale * f, hi - margin - kLevelScale * f);
}

// Where the pictures of an outcome's decoration go once the zoom is over.
struct DecorationSpot {
  engine::Node* node;
  engine::Vec3 localPosition;
  engine::Vec3 localScale;
};

// The pictures of `decoration` hung along the top of `window` (world box at the end of the
// zoom, the root then at `to` with kLevelScale), left to right as they stood, each in an equal
// share of the width and shrunk to fit it. Worked out in the root's space, where they stand.
std::vector<DecorationSpot> HangDecorations(const engine::Node& levelRoot,
                                            const engine::Node* decoration, const WorldBox& window,
                                            engine::Vec3 to) {
  struct Picture {
    engine::Node* node;
    WorldBox box;  // in the root's space
  };
  std::vector<Picture> pictures;
  if (!decoration) return {};
  for (std::size_t i = 0; i < decoration->ChildCount(); ++i) {
    engine::Node* child = decoration->Child(i);
    const auto* sprite = child->GetComponent<engine::SpriteRenderer>();
    if (!child->ActiveSelf() || !sprite || !sprite->sprite) continue;
    const engine::Affine quad = sprite->WorldQuad();
    pictures.push_back({child, BoxOf(levelRoot.InverseTransformPoint(quad.Apply({0, 0, 0})),
                                     levelRoot.InverseTransformPoint(quad.Apply({1, 1, 0})))});
  }
  if (pictures.empty()) return {};
  std::sort(pictures.begin(), pictures.end(),
            [](const Picture& a, const Picture& b) { return a.box.min.x < b.box.min.x; });
  const float inset = kDecorationInset * (window.max.x - window.min.x);
  const float left = (window.min.x + inset - to.x) / kLevelScale;
  const float right = (window.max.x - inset - to.x) / kLevelScale;
  const float top = (window.max.y - inset - to.y) / kLevelScale;
  const float share = (right - left) / static_cast<float>(pictures.size());
  std::vector<DecorationSpot> spots;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const Picture& picture = pictures[i];
    const engine::Vec2 size = picture.box.max - picture.box.min;
    const float fit = size.x > share ? share / size.x : 1.0f;
    const engine::Vec3 position = levelRoot.InverseTransformPoint(picture.node->Position());
    // The picture's centre, and its node's point, relative to it, shrink together.
    const engine::Vec2 centre = (picture.box.min + picture.box.max) * 0.5f;
    const engine::Vec2 offset = {position.x - centre.x, position.y - centre.y};
    const engine::Vec2 goal = {left + share * (static_cast<float>(i) + 0.5f),
                               top - size.y * fit / 2};
    const engine::Vec3 world =
        levelRoot.TransformPoint({goal.x + offset.x * fit, goal.y + offset.y * fit, position.z});
    const engine::Node* parent = picture.node->Parent();
    const engine::Vec3 scale = picture.node->LocalScale();
    spots.push_back({picture.node, parent ? parent->InverseTransformPoint(world) : world,
                     {scale.x * fit, scale.y * fit, scale.z}});
  }
  return spots;
}

}  // namespace

void BringLevelToBoard(engine::Component& owner, engine::Node* levelRoot,
                       const engine::Node* focus, const engine::Node* board,
                       engine::Node* decoration, std::function<void()> onScaled) {
  engine::Scene* scene = owner.GetScene();
  if (!scene || !levelRoot) return;
  const bool isStill = ReducedMotion::IsOn();
  const engine::Vec3 f = focus ? focus->Position() : levelRoot->Position();
  const engine::Vec3 p = BoardPoint(owner, board);
  engine::Vec3 to{p.x - kLevelScale * f.x, p.y - kLevelScale * f.y, levelRoot->Position().z};
  // A focus near the level's edge would show what lies past its background on the board:
  // the view slides back, as far as the focus allows.
  const std::optional<WorldBox> window = BoardBox(owner, board);
  const std::optional<WorldBox> background = BackgroundBox(levelRoot);
  if (window && background) {
    to.x = KeepOnBackground(to.x, window->min.x, window->max.x, background->min.x,
                            background->max.x);
    to.y = KeepOnBackground(to.y, window->min.y, window->max.y, background->min.y,
                            background->max.y);
    to.x = KeepFocusInside(to.x, f.x, window->min.x, window->max.x);
    to.y = KeepFocusInside(to.y, f.y, window->min.y, window->max.y);
    // Where the level's author put them, most would be cut by the board's edge.
    for (const DecorationSpot& spot : HangDecorations(*levelRoot, decoration, *window, to)) {
      if (isStill) {
        spot.node->SetLocalPosition(spot.localPosition);
        spot.node->SetLocalScale(spot.localScale);
        continue;
      }
      scene->Tweens().Move(spot.node, spot.localPosition, kLevelMoveTime, true).SetOwner(&owner);
      scene->Tweens().Scale(spot.node, spot.localScale, kLevelMoveTime).SetOwner(&owner);
    }
  }
  if (isStill) {
    // The level is on the board at once, without the zoom.
    levelRoot->SetPosition(to);
    levelRoot->SetLocalScale({kLevelScale, kLevelScale, kLevelScale});
    if (onScaled) onScaled();
    return;
  }
  scene->Tweens().Move(levelRoot, to, kLevelMoveTime).SetOwner(&owner);
  auto& scale = scene->Tweens()
                    .Scale(levelRoot, {kLevelScale, kLevelScale, kLevelScale}, kLevelMoveTime)
                    .SetOwner(&owner);
  if (onScaled) scale.OnComplete(std::move(onScaled));
}

namespace {

void RevealFrom(engine::Component& owner, std::shared_ptr<std::vector<engine::Node*>> buttons,
                std::size_t index, std::function<void()> onDone) {
  engine::Scene* scene = owner.GetScene();
  if (!scene) return;
  if (index >= buttons->size()) {
    if (onDone) onDone();
    return;
  }
  engine::Node* button = (*buttons)[index];
  auto next = [&owner, buttons, index, onDone = std::move(onDone)]() mutable {
    RevealFrom(owner, buttons, index + 1, std::move(onDone));
  };
  if (!button) {
    next();
    return;
  }
  auto& tween = scene->Tweens().Scale(button, {1, 1, 1}, kButtonTime).SetOwner(&owner);
  if (index == 0) tween.SetDelay(kFirstButtonDelay);
  tween.OnComplete(std::move(next));
}

}  // namespace

void RevealButtons(engine::Component& owner, std::vector<engine::Node*> buttons,
                   std::function<void()> onDone) {
  RevealFrom(owner, std::make_shared<std::vector<engine::Node*>>(std::move(buttons)), 0,
             std::move(onDone));
}

void HideButtons(engine::Component& owner, const std::vector<engine::Node*>& buttons) {
  engine::Scene* scene = owner.GetScene();
  for (engine::Node* button : buttons) {
    if (!button) continue;
    // A reveal still under way would bring the button back on a closed popup.
    if (scene) scene->Tweens().KillTarget(button, false);
    button->SetLocalScale({0, 0, 0});
  }
}

void ReplayUnderFade(void (GameController::*restart)(), std::function<void()> close) {
  UIController* ui = UIController::instance;
  if (!ui) return;
  ui->StartFadeScreen([restart, close = std::move(close)] {
    GameController* game = GameController::instance;
    UIController* ui = UIController::instance;
    if (game) {
      (game->*restart)();
      if (game->currentLevelID > 2 && Bridge::instance)
        Bridge::instance->ShowInterstitial(InterstitialPosition::ReplayButtonClick);
    }
    if (ui && ui->gamePlay) ui->gamePlay->OnOpen();
    close();
  });
}

void LevelListUnderFade(std::function<void()> close) {
  UIController* ui = UIController::instance;
  if (!ui) return;
  ui->StartFadeScreen([close = std::move(close)] {
    UIController* ui = UIController::instance;
    if (ui && ui->listLevel) ui->listLevel->OnOpen(false, false);
    close();
    if (GameController::instance) GameController::instance->DestroyLevel();
  });
}

}  // namespace result_popup

namespace {

bool LastLevelWasPlayed(const GameController& game) {
  return game.currentLevelID == SectionSettings::TotalLevel && !game.playBeforeLastLevel;
}

// The last level was just won and the closing screen has never shown.
bool IsEndingDue(const GameController* game) {
  return game && LastLevelWasPlayed(*game) && EndingScreen::instance && EndingScreen::IsDue();
}

}  // namespace

void WinPopup::OnOpen() {
  GetNode()->SetActive(true);
  GameController* game = GameController::instance;
  if (game && LastLevelWasPlayed(*game)) SectionSettings::SetIsWinAll(true);
  result_popup::ShowRandomTitle(*this, tittle, tittleRandoms);
  if (SoundManager* sound = SoundManager::instance) {
    sound->ControlBGM();
    sound->PlayRandomAudioClip(sound->listDialogWin);
  }
  engine::Scene* scene = GetScene();
  if (scene && container)
    scene->Tweens()
        .Fade(container, 1.0f, ReducedMotion::FadeTime(result_popup::kFadeInTime))
        .SetOwner(this);
  if (game && game->currentLevel) {
    const Level* level = game->currentLevel;
    result_popup::BringLevelToBoard(*this, level->GetNode(), level->focusWin, boardShowLevel,
                                    level->decoWin, [this] {
                                      if (ReducedMotion::IsOn()) return;  // no confetti
                                      for (engine::ParticleBurst* fx : fxWin)
                                        if (fx) fx->Play(true);
                                    });
  }
  // The rate controller owns the check, so closing the popup early does not cancel it.
  if (RateController* rate = RateController::instance)
    TaskUtil::Delay(
        rate, [] { if (RateController::instance) RateController::instance->CheckRateStatus(); },
        RateController::kCheckDelay);
  result_popup::RevealButtons(*this, {replayButton, selectLevelButton, nextButton}, [this] {
    if (crossAds) crossAds->ShowCrossAds();
  });
  RevealStars(game ? game->earnedStars : 0);
}

std::vector<engine::Node*> WinPopup::StarNodes() const {
  std::vector<engine::Node*> nodes;
  for (engine::Image* star : listStar)
    if (star) nodes.push_back(star->GetNode());
  return nodes;
}

int WinPopup::LitStars() const {
  int lit = 0;
  for (const engine::Image* star : listStar)
    if (star && star->sprite && star->sprite == spriteStar) ++lit;
  return lit;
}

void WinPopup::RevealStars(int earned) {
  engine::Scene* scene = GetScene();
  for (std::size_t i = 0; i < listStar.size(); ++i) {
    engine::Image* star = listStar[i];
    if (!star) continue;
    star->sprite = static_cast<int>(i) < earned ? spriteStar : spriteStarEmpty;
    engine::Node* node = star->GetNode();
    node->SetLocalScale({0, 0, 0});
    if (!scene) continue;
    scene->Tweens()
        .Scale(node, {1, 1, 1}, kStarTime)
        .SetDelay(kFirstStarDelay + kStarStep * static_cast<float>(i))
        .SetEase(engine::Ease::OutBack)
        .SetOwner(this);
  }
}

void WinPopup::OnClose() {
  for (engine::ParticleBurst* fx : fxWin)
    if (fx) fx->Stop(true);
  if (container) {
    // A fade-in still under way would bring the content back on a closed popup.
    if (engine::Scene* scene = GetScene()) scene->Tweens().KillTarget(container, false);
    container->alpha = 0;
  }
  if (levelPlay) {
    if (engine::Scene* scene = GetScene()) scene->Tweens().KillTarget(levelPlay, false);
    levelPlay->SetLocalScale({1, 1, 1});
    levelPlay->SetLocalPosition({0, 0, 0});
  }
  result_popup::HideButtons(*this, {replayButton, nextButton, selectLevelButton});
  result_popup::HideButtons(*this, StarNodes());
  if (crossAds) crossAds->HideCrossAds();
  GetNode()->SetActive(false);
}

void WinPopup::OnClickNextLevel() {
  UIController* ui = UIController::instance;
  if (!ui) return;
  ui->StartFadeScreen([this] {
    GameController* game = GameController::instance;
    UIController* ui = UIController::instance;
    if (game && !LastLevelWasPlayed(*game)) {
      game->LoadLevel(game->currentLevelID);
      if (game->currentLevelID > 2 && Bridge::instance)
        Bridge::instance->ShowInterstitial(InterstitialPosition::NextButtonClick);
      if (ui && ui->gamePlay) ui->gamePlay->OnOpen();
    } else if (IsEndingDue(game)) {
      EndingScreen::instance->OnOpen();
    } else if (ui && ui->listLevel) {
      // The finished level stays behind the list until another one is loaded.
      ui->listLevel->OnOpen(true, false);
    }
    OnClose();
  });
}

void WinPopup::OnClickReplayLevel() {
  result_popup::ReplayUnderFade(&GameController::ReplayLevel, [this] { OnClose(); });
}

void WinPopup::OnClickSelectLevel() {
  UIController* ui = UIController::instance;
  if (ui && IsEndingDue(GameController::instance)) {
    // The way to the list after the last level's first win passes the closing screen.
    ui->StartFadeScreen([this] {
      if (EndingScreen::instance) EndingScreen::instance->OnOpen();
      OnClose();
      if (GameController* game = GameController::instance) game->DestroyLevel();
    });
  } else {
    result_popup::LevelListUnderFade([this] { OnClose(); });
  }
  if (crossAds) crossAds->HideCrossAds();
}

SPINSIGHT_REGISTER_KIND(WinPopup) {
  kind.Field("container", &WinPopup::container)
      .Field("levelPlay", &WinPopup::levelPlay)
      .Field("boardShowLevel", &WinPopup::boardShowLevel)
      .Field("tittle", &WinPopup::tittle)
      .Field("fxWin", &WinPopup::fxWin)
      .Field("listStar", &WinPopup::listStar)
      .Field("spriteStar", &WinPopup::spriteStar)
      .Field("spriteStarEmpty", &WinPopup::spriteStarEmpty)
      .Field("replayButton", &WinPopup::replayButton)
      .Field("selectLevelButton", &WinPopup::selectLevelButton)
      .Field("nextButton", &WinPopup::nextButton)
      .Field("crossAds", &WinPopup::crossAds)
      .Field("tittleRandoms", &WinPopup::tittleRandoms)
      .Operation("OnOpen", &WinPopup::OnOpen)
      .Operation("OnClose", &WinPopup::OnClose)
      .Operation("OnClickNextLevel", &WinPopup::OnClickNextLevel)
      .Operation("OnClickReplayLevel", &WinPopup::OnClickReplayLevel)
      .Operation("OnClickSelectLevel", &WinPopup::OnClickSelectLevel);
}

}  // namespace spinsight
