/*
 * Draws one level button from the stored progress and reacts to presses on it. SetData derives a
 * Look from the level number, and ApplyLook switches the nodes, sprites and input to match. The
 * look is kept in look_, which the locked press checks before it plays its sound and shake. A
 * press on an open level loads it and swaps the list for the game view.
 */
#include "ui/level_cell_view.h"

#include <string>

#include "audio/sound_manager.h"
#include "engine/anim/bone_follower.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/time/ease.h"
#include "engine/time/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/game_controller.h"
#include "game/level_stars.h"
#include "game/section_settings.h"
#include "services/bridge.h"
#include "ui/game_play.h"
#include "ui/list_level.h"
#include "ui/reduced_motion.h"
#include "ui/ui_controller.h"

namespace spinsight {

SPINSIGHT_REGISTER_KIND(LevelCellView) {
  kind.Field("container", &LevelCellView::container)
      .Field("itemLevelIdText", &LevelCellView::itemLevelIdText)
      .Field("bg", &LevelCellView::bg)
      .Field("spriteDone", &LevelCellView::spriteDone)
      .Field("spriteLock", &LevelCellView::spriteLock)
      .Field("bgPlaying", &LevelCellView::bgPlaying)
      .Field("textFollow", &LevelCellView::textFollow)
      .Field("button", &LevelCellView::button)
      .Field("lockedPress", &LevelCellView::lockedPress)
      .Field("stars", &LevelCellView::stars)
      .Field("listStar", &LevelCellView::listStar)
      .Field("spriteStar", &LevelCellView::spriteStar)
      .Field("spriteStarEmpty", &LevelCellView::spriteStarEmpty)
      .Operation("OnLevelButtonClick", &LevelCellView::OnLevelButtonClick)
      .Operation("OnLockedLevelClick", &LevelCellView::OnLockedLevelClick);
}

// Does nothing when either node is null or the parent is already right. If one of the two has no
// canvas, there is no common canvas space to measure in, so SetParent is left to keep the place.
void SetParentKeepingScreenPosition(engine::Node* node, engine::Node* parent) {
  if (!node || !parent || node->Parent() == parent) return;
  if (!engine::Canvas::Of(node) || !engine::Canvas::Of(parent)) {
    node->SetParent(parent, true);
    return;
  }
  // A UI node's place depends on its parent's rectangle, not only on the parent's transform,
  // so move it in canvas space: put it under the new parent, then shift it back by the gap.
  const engine::Affine before = engine::UiLayout::InCanvas(*node).matrix;
  node->SetParent(parent, false);
  const engine::Affine after = engine::UiLayout::InCanvas(*node).matrix;
  const engine::Affine parentSpace = engine::UiLayout::InCanvas(*parent).matrix;
  // A degenerate parent matrix cannot be inverted, so the node stays where the new parent puts it.
  if (engine::UiLayout::IsDegenerate(parentSpace)) return;
  // The gap is measured in canvas space but the local position is in the parent's, hence the
  // inverse. Under a parent scaled by 2, a gap of 10 becomes a local shift of 5.
  const engine::Vec2 local =
      parentSpace.Inverse().ApplyVector({before.tx - after.tx, before.ty - after.ty});
  const engine::Vec3 p = node->LocalPosition();
  node->SetLocalPosition({p.x + local.x, p.y + local.y, p.z});
}

// With 5 as the furthest level, 4 is Done, 5 is Current and 6 is Locked. The last level has none
// after it to move the mark past it, so isWinAll is what turns it from Current to Done.
LevelCellView::Look LevelCellView::LookFor(int id, int biggestPlayLevel, bool isWinAll) noexcept {
  if (id < biggestPlayLevel ||
      (id == biggestPlayLevel && id == SectionSettings::TotalLevel && isWinAll))
    return Look::Done;
  if (id > biggestPlayLevel) return Look::Locked;
  return Look::Current;
}

void LevelCellView::SetData(const std::shared_ptr<Data>& /*record*/, int idCell) {
  GetNode()->SetName("LevelCell_" + std::to_string(idCell));
  const bool isShown = idCell <= SectionSettings::TotalLevel;
  if (container) container->SetActive(isShown);
  // A cell above the last level stops here and keeps the ID, look and stars of its earlier use.
  if (!isShown) return;
  ID = idCell;
  if (itemLevelIdText) itemLevelIdText->text = std::to_string(ID);
  ApplyLook(LookFor(ID, SectionSettings::BiggestPlayLevel(), SectionSettings::IsWinAll()));
  ShowStars(LevelStars::Best(ID));
}

// Counts by comparing each image's sprite with spriteStar, so it reports what is on display rather
// than the stored best. An image without a sprite is not counted.
int LevelCellView::ShownStars() const {
  if (!stars || !stars->ActiveSelf()) return 0;
  int lit = 0;
  for (const engine::Image* star : listStar)
    if (star && star->sprite && star->sprite == spriteStar) ++lit;
  return lit;
}

// A best of 2 lights indexes 0 and 1 and gives the others the empty sprite; 0 hides the whole
// group.
void LevelCellView::ShowStars(int best) {
  if (stars) stars->SetActive(best > 0);
  for (std::size_t i = 0; i < listStar.size(); ++i)
    if (listStar[i]) listStar[i]->sprite = static_cast<int>(i) < best ? spriteStar : spriteStarEmpty;
}

void LevelCellView::ApplyLook(Look look) {
  look_ = look;
  const bool isCurrent = look == Look::Current;
  engine::Node* bgNode = bg ? bg->GetNode() : nullptr;
  if (bgNode) bgNode->SetActive(!isCurrent);
  if (bgPlaying) bgPlaying->SetActive(isCurrent);
  if (textFollow) textFollow->enabled = isCurrent;
  if (itemLevelIdText)
    SetParentKeepingScreenPosition(itemLevelIdText->GetNode(), isCurrent ? bgPlaying : bgNode);
  // The current look leaves the sprite alone, since the node of bg is hidden then.
  if (bg && !isCurrent) bg->sprite = look == Look::Done ? spriteDone : spriteLock;
  if (button) button->interactable = look != Look::Locked;
  if (lockedPress) lockedPress->SetActive(look == Look::Locked);
  // A recycled cell must not keep a shake of the level it showed before.
  if (bgNode) StopShake(*bgNode);
  // Onto the bone now, so that the first frame does not show the number off its badge.
  if (isCurrent && textFollow && bgPlaying && bgPlaying->ActiveInHierarchy())
    textFollow->FollowNow();
}

// The reset comes after the kill, so no running shake can move the tile away from its rest place
// again.
void LevelCellView::StopShake(engine::Node& tile) {
  if (engine::Scene* scene = GetScene()) scene->Tweens().KillTarget(&tile, false);
  tile.SetLocalPosition({0, 0, 0});
}

void LevelCellView::OnLockedLevelClick() {
  if (look_ != Look::Locked) return;
  if (SoundManager* sound = SoundManager::instance)
    sound->PlayAudioClip(sound->mainButton, kLockedClickVolume);
  engine::Node* tile = bg ? bg->GetNode() : nullptr;
  engine::Scene* scene = GetScene();
  if (!tile || !scene || ReducedMotion::IsOn()) return;
  // A second press during a shake starts again from the rest place instead of adding to the
  // offset.
  StopShake(*tile);
  const float d = kShakeDistance;
  // With a distance of 14 the tile goes to 14, -14, 8.4 and -4.2, then back to 0, all within
  // kShakeTime.
  scene->Tweens()
      .Path(tile, {{d, 0, 0}, {-d, 0, 0}, {d * 0.6f, 0, 0}, {-d * 0.3f, 0, 0}, {0, 0, 0}},
            kShakeTime, true)
      .SetEase(engine::Ease::Linear)
      .SetOwner(this);
}

// Does not look at look_: locked levels are held back by ApplyLook, which makes the button not
// interactable.
void LevelCellView::OnLevelButtonClick() {
  if (Bridge::instance) Bridge::instance->ShowInterstitial(InterstitialPosition::LoadLevel);
  if (GameController* game = GameController::instance) {
    game->currentState = GameController::State::Play;
    game->LoadLevel(ID);
  }
  UIController* ui = UIController::instance;
  ListLevel* list = ui && ui->listLevel ? ui->listLevel : ListLevel::instance;
  if (list) list->OnClose();
  if (ui && ui->gamePlay) ui->gamePlay->OnOpen();
  if (SoundManager* sound = SoundManager::instance)
    sound->PlayBackgroundSound(sound->listMusicGamePlay);
}

}  // namespace spinsight
