/*
 * Turns a spin by pointer or by quarter-turn command, then settles it on a multiple of 90 degrees.
 * Update runs on each spin: the one under the pointer takes the press and the drag, while the
 * button's release reaches them all, so every spin snaps. Both ways of turning end in Release,
 * which starts the snap tween; when that finishes, OnSnapComplete has the level's movers look for
 * targets and advances the hint. The spins share the level's hint flag and the movers' isChecked
 * flags, which keep several snaps ending together from repeating that work.
 */
#include "puzzle/rotate_object.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/sound_manager.h"
#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/tween.h"
#include "game/game_controller.h"
#include "puzzle/dynamic_item.h"
#include "puzzle/item_object.h"
#include "puzzle/level.h"
#include "ui/input_util.h"

namespace spinsight {

namespace {
constexpr float kSnapSeconds = 0.1f;
constexpr float kHighlightSeconds = 0.1f;
}  // namespace

// Angles above 180 come down by a full turn: 270 becomes -90, while exactly 180 stays.
float RotateObject::GetCurrentRotationZ() const {
  float z = GetNode()->EulerAngles().z;
  if (z > 180.0f) z -= 360.0f;
  return z;
}

float RotateObject::Reach() const {
  if (!col) return 0;
  const engine::Vec2 centre = GetNode()->Position().XY();
  const engine::ColliderShape shape = col->WorldShape();
  // The circle need not be centred on the node: an offset of 0.5 and a radius of 2 reach 2.5. For
  // a polygon the furthest corner decides, as no point of an edge lies further out than both its
  // ends.
  if (shape.isCircle) return (shape.center - centre).Length() + shape.radius;
  float reach = 0;
  for (const engine::Vec2& p : shape.points) reach = std::max(reach, (p - centre).Length());
  return reach;
}

// The items are collected once, here; StaticItem::Detected later takes reached targets off the
// list. The quarter is set from the starting angle, so that the first release has something to
// compare with.
void RotateObject::Start() {
  listItemInsideSpin = GetNode()->GetComponentsInChildren<ItemObject>();
  defaultScale = GetNode()->LocalScale();
  targetScale = defaultScale * ratioScale;
  quarter_ = QuarterOf(SnapTarget(GetCurrentRotationZ()));
}

void RotateObject::Update() {
  Level* level = Level::Of(*this);
  if (!level) return;
  if (level->isWin || level->isLose || level->ExistsAnObjectIsMoving()) {
    // The release would go unseen until the level takes input again, and the next touch
    // anywhere would drag this spin.
    if (isMousePressed) EndHold();
    return;
  }
  const engine::EngineContext& context = Context();
  if (!context.input || !context.mainCamera) return;
  const engine::Input& input = *context.input;
  const engine::Vec2 pointer = input.Position();
  const engine::Vec3 world = context.mainCamera->ScreenToWorld({pointer.x, pointer.y, 0});

  if (input.GetButtonDown() && !InputUtil::CheckTouchUI() && !isMousePressed)
    Press(pointer, world.XY());
  if (input.GetButton() && isMousePressed) Drag(pointer);
  // Not tied to isMousePressed: each spin of the level lets go and snaps, held or not. Release
  // sorts out which of them really turned.
  if (input.GetButtonUp()) Release(*level, GetCurrentRotationZ());
}

void RotateObject::Press(engine::Vec2 pointer, engine::Vec2 world) {
  engine::PhysicsWorld* physics = Context().physics;
  // Only the press area may answer: the walls and the carried items step aside.
  if (spinCol) spinCol->SetEnabled(false);
  SetItemCollidersEnabled(false);
  if (col && physics->OverlapPoint(world) == col) {
    isMousePressed = true;
    screenPos = Context().mainCamera->WorldToScreen(GetNode()->Position());
    const engine::Vec2 right = GetNode()->Right();
    // The angle between the spin's right axis and the pointer, kept so that the spin does not jump
    // when grabbed. A spin at 30 degrees pressed at 80 gets an offset of -50; moving the pointer
    // to 100 then puts it at 50.
    angleOffset = (std::atan2(right.y, right.x) -
                   std::atan2(pointer.y - screenPos.y, pointer.x - screenPos.x)) *
                  engine::kRadToDeg;
    SetHighlight(true);
  }
  if (spinCol) spinCol->SetEnabled(true);
  SetItemCollidersEnabled(true);
}

// Absolute: the spin follows the pointer's angle around its centre, keeping the press offset.
void RotateObject::Drag(engine::Vec2 pointer) {
  const float angle =
      std::atan2(pointer.y - screenPos.y, pointer.x - screenPos.x) * engine::kRadToDeg;
  GetNode()->SetEulerAngles({0, 0, angle + angleOffset});
  UpdateItemAngles();
  // The neighbor takes the same angle, not the same change, so a difference between the two is
  // gone after the first drag step.
  if (isDependent && neighbor) {
    neighbor->GetNode()->SetEulerAngles({0, 0, angle + angleOffset});
    neighbor->UpdateItemAngles();
  }
  if (IsMouseMoved() && SoundManager::instance) SoundManager::instance->PlaySpin();
}

bool RotateObject::TurnQuarter(int direction) {
  Level* level = Level::Of(*this);
  if (!level || level->isWin || level->isLose || level->ExistsAnObjectIsMoving()) return false;
  const std::vector<RotateObject*> spins = level->GetNode()->GetComponentsInChildren<RotateObject>();
  for (const RotateObject* spin : spins)
    if (spin->isMousePressed) return false;
  float aim = RestingZ() + 90.0f * static_cast<float>(direction);
  // Keeps the aim in (-180, 180]: 180 + 90 = 270 becomes -90, and -90 - 90 = -180 becomes 180.
  if (aim > 180.0f) aim -= 360.0f;
  if (aim <= -180.0f) aim += 360.0f;
  const RotateObject* driven = isDependent ? neighbor : nullptr;
  // A press while the last one still snaps goes on with that turn (a quick double press is a
  // half turn), so it counts as one turn, as a drag to the half would.
  const bool isNewTurn = !snap_.IsActive();
  for (RotateObject* spin : spins) {
    // Read before the kill, because RestingZ relies on the running snap. A spin 30 degrees into a
    // snap from 0 to 90 would otherwise round back to 0 and lose its turn.
    const float from = spin->RestingZ();
    spin->snap_.Kill();
    spin->Release(*level, spin == this || spin == driven ? aim : from, isNewTurn);
  }
  if (SoundManager::instance) SoundManager::instance->PlaySpin();
  return true;
}

// During a snap the node's angle is only a point on the way, so the target is used; at rest,
// rounding clears small float errors.
float RotateObject::RestingZ() const {
  return snap_.IsActive() ? snapTarget_ : std::round(GetCurrentRotationZ() / 90.0f) * 90.0f;
}

void RotateObject::Release(Level& level, float aimZ, bool isNewTurn) {
  isMousePressed = false;
  level.isCheckedHint = false;
  rotationZ = aimZ;
  SetHighlight(false);
  // Saved first, since UpdateNewRotation overwrites quarter_ at once. A drag from 0 to 40 snaps
  // back to 0 and is not counted as a turn; one to 50 goes on to 90 and is.
  const int before = quarter_;
  UpdateNewRotation(
      rotationZ, [this] { UpdateItemAngles(); }, [this] { OnSnapComplete(); });
  level.NoteRelease(isNewTurn && quarter_ != before);
}

// Unlike Release, this leaves the hint flag alone and reports no turn to the level. The neighbor
// has to be snapped here as well, because the drag may have left it between quarters too.
void RotateObject::EndHold() {
  isMousePressed = false;
  SetHighlight(false);
  SnapInPlace();
  if (isDependent && neighbor) neighbor->SnapInPlace();
}

// No item check afterwards: the level is busy with one already, or decided.
void RotateObject::SnapInPlace() {
  rotationZ = GetCurrentRotationZ();
  UpdateNewRotation(rotationZ, [this] { UpdateItemAngles(); }, nullptr);
}

// The quarter and the target are stored when the snap starts, so Quarter() already gives the new
// value while the node is still turning. The parameter hides the member of the same name. The
// handle is kept for RestingZ and for TurnQuarter, which may replace the snap.
void RotateObject::UpdateNewRotation(float rotationZ, Callback<> onUpdate,
                                     Callback<> onComplete) {
  const int target = SnapTarget(rotationZ);
  quarter_ = QuarterOf(target);
  snapTarget_ = static_cast<float>(target);
  snap_ = GetScene()
              ->Tweens()
              .Rotate(GetNode(), {0, 0, static_cast<float>(target)}, kSnapSeconds)
              .SetEase(engine::Ease::Linear)
              .SetOwner(this)
              .OnUpdate([onUpdate] { onUpdate(); })
              .OnComplete([onComplete] { onComplete(); })
              .Handle();
}

int RotateObject::SnapTarget(float rotationZ) {
  // Integer division cuts towards 0, then the rest decides: 100 gives 90 with 10 left and stays,
  // 135 gives 90 with 45 left and goes to 180, and -45 gives 0 and goes to -90.
  int target = static_cast<int>(rotationZ) / 90 * 90;
  if (std::fabs(rotationZ - static_cast<float>(target)) >= 45.0f)
    target += rotationZ >= 0 ? 90 : -90;
  return target;
}

// The added 4 brings negative remainders into 0 to 3: -90 gives 3. Both -180 and 180 give 2, so
// passing between them is not taken for a turn.
int RotateObject::QuarterOf(int degrees) { return ((degrees / 90) % 4 + 4) % 4; }

bool RotateObject::IsMouseMoved() const {
  const engine::Vec2 delta = Context().input->Delta();
  return delta.x != 0 || delta.y != 0;
}

// The mode of this spin decides for the neighbor too, but the neighbor uses its own sprites or
// scales.
void RotateObject::SetHighlight(bool isOn) {
  if (highlightMode == HighlightMode::Border) {
    if (spinSprite) spinSprite->sprite = isOn ? spriteSpinHighlight : spriteSpinDefault;
    if (isDependent && neighbor && neighbor->spinSprite)
      neighbor->spinSprite->sprite =
          isOn ? neighbor->spriteSpinHighlight : neighbor->spriteSpinDefault;
    return;
  }
  auto& tweens = GetScene()->Tweens();
  tweens.Scale(GetNode(), isOn ? targetScale : defaultScale, kHighlightSeconds).SetOwner(this);
  if (isDependent && neighbor)
    tweens
        .Scale(neighbor->GetNode(), isOn ? neighbor->targetScale : neighbor->defaultScale,
               kHighlightSeconds)
        .SetOwner(this);
}

void RotateObject::UpdateItemAngles() {
  const float angle = GetCurrentRotationZ();
  for (ItemObject* item : listItemInsideSpin)
    if (item) item->UpdateAngles(angle);
}

void RotateObject::SetItemCollidersEnabled(bool isOn) {
  for (ItemObject* item : listItemInsideSpin)
    if (item && item->col) item->col->SetEnabled(isOn);
}

// Marks and checks the level's movers in order, stopping at one whose check still runs; then,
// on the hint's last step, moves the hint on at once.
void RotateObject::OnSnapComplete() {
  if (GameController::instance) GameController::instance->blockSpam = true;
  Level* level = Level::Of(*this);
  if (!level) return;
  // A copy, so the loop is not disturbed if a check changes the level's list.
  const std::vector<ItemObject*> items = level->listItem;
  for (ItemObject* item : items) {
    auto* mover = dynamic_cast<DynamicItem*>(item);
    if (!mover) continue;
    // Usually another spin's snap from the same release got here first. Returning also skips the
    // hint step below.
    if (mover->isChecked) return;
    mover->isChecked = true;
    mover->CheckTarget([level, mover] { OnCheckComplete(level, mover); });
  }
  // With four hint steps, only step 3 moves on here; steps 0 to 2 wait for a mover's check to end
  // in OnCheckComplete. The flag, cleared on release, limits this to one step.
  if (level->CurrentHintStep() == level->HintCount() - 1 && !level->isCheckedHint) {
    level->isCheckedHint = true;
    level->NextHintStep();
  }
}

void RotateObject::OnCheckComplete(Level* level, DynamicItem* item) {
  // Once the level is decided, isChecked stays set, so a later snap stops at this mover instead of
  // checking it again.
  if (level->isWin || level->isLose) return;
  if (level->CurrentHintStep() < level->HintCount() - 1 && !level->isCheckedHint) {
    level->isCheckedHint = true;
    level->NextHintStep();
  }
  if (GameController::instance) GameController::instance->blockSpam = false;
  item->isChecked = false;
}

SPINSIGHT_REGISTER_ENUM_AS(RotateObjectHighlightMode, RotateObject::HighlightMode,
                           {"Scale", RotateObject::HighlightMode::Scale},
                           {"Border", RotateObject::HighlightMode::Border});

// Lists the references and settings only. The item list and the scales are filled in by Start, and
// the drag values by Press.
SPINSIGHT_REGISTER_KIND(RotateObject) {
  kind.Field("col", &RotateObject::col)
      .Field("spinCol", &RotateObject::spinCol)
      .Field("isDependent", &RotateObject::isDependent)
      .Field("neighbor", &RotateObject::neighbor)
      .Field("highlightMode", &RotateObject::highlightMode)
      .Field("spinSprite", &RotateObject::spinSprite)
      .Field("spriteSpinDefault", &RotateObject::spriteSpinDefault)
      .Field("spriteSpinHighlight", &RotateObject::spriteSpinHighlight);
}

}  // namespace spinsight
