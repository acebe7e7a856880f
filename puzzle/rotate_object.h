#pragma once
#include <memory>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/time/tween.h"
#include "events/callback.h"

namespace engine {
class Collider2D;
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace spinsight {

class DynamicItem;
class ItemObject;
class Level;

// A spin: a disc the player turns by dragging around its centre. On release every spin of
// the level snaps to the nearest quarter turn in 0.1 s; then the moving items look for their
// targets and the hint moves on. Angles are world Z degrees, counter-clockwise.
class RotateObject : public engine::Component {
  SPINSIGHT_KIND(RotateObject, engine::Component)

 public:
  enum class HighlightMode { Scale = 0, Border = 1 };

  // The press area: a press counts only where the point test returns exactly this collider.
  engine::Collider2D* col = nullptr;
  // The spin's other collider (its walls); off during the press test.
  engine::Collider2D* spinCol = nullptr;
  engine::Vec3 screenPos{};
  float angleOffset = 0;
  bool isMousePressed = false;
  // The angle at the last release, in (-180, 180].
  float rotationZ = 0;
  // The spin drives neighbor: both take the same absolute angle while dragged.
  bool isDependent = false;
  RotateObject* neighbor = nullptr;
  std::vector<ItemObject*> listItemInsideSpin;
  HighlightMode highlightMode = HighlightMode::Scale;
  static constexpr float ratioScale = 1.1f;
  engine::Vec3 defaultScale{1, 1, 1};
  engine::Vec3 targetScale{1, 1, 1};
  engine::SpriteRenderer* spinSprite = nullptr;
  std::shared_ptr<engine::Sprite> spriteSpinDefault;
  std::shared_ptr<engine::Sprite> spriteSpinHighlight;

  // The node's world Z angle in (-180, 180].
  [[nodiscard]] float GetCurrentRotationZ() const;
  // The quarter turn (0 to 3) the spin last snapped to, or stood at when the level started.
  [[nodiscard]] int Quarter() const noexcept { return quarter_; }
  // A quarter turn without the pointer (+1 counter-clockwise, -1 clockwise): the spin and the
  // one it drives are aimed a quarter further and every spin of the level lets go, as at the
  // end of a drag. A turn during the snap of the one before replaces that snap, so two quick
  // turns are one half turn. False, doing nothing, when a press on the spin would be ignored
  // or a drag is under way.
  bool TurnQuarter(int direction);
  // How far the press area reaches from the spin's centre, in world units (0 without one).
  [[nodiscard]] float Reach() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  // The snap to the nearest quarter turn, exactly 45 degrees rounding away from 0.
  void UpdateNewRotation(float rotationZ, Callback<> onUpdate, Callback<> onComplete);
  [[nodiscard]] bool IsMouseMoved() const;
  void Press(engine::Vec2 pointer, engine::Vec2 world);
  void Drag(engine::Vec2 pointer);
  // Lets go at `aimZ`, the angle the snap rounds: where the drag left the spin, or a turn's aim.
  // isNewTurn false: the release goes on with the turn before it and is not counted again.
  void Release(Level& level, float aimZ, bool isNewTurn = true);
  // Lets go of a held spin while the level refuses input: it snaps where it is.
  void EndHold();
  void SnapInPlace();
  void SetHighlight(bool isOn);
  void UpdateItemAngles();
  void SetItemCollidersEnabled(bool isOn);
  // Runs once for every spin that snapped.
  void OnSnapComplete();
  static void OnCheckComplete(Level* level, DynamicItem* item);
  // Where a snap from rotationZ ends: the nearest quarter, exactly 45 degrees away from 0.
  [[nodiscard]] static int SnapTarget(float rotationZ);
  [[nodiscard]] static int QuarterOf(int degrees);

  int quarter_ = 0;
  // The quarter the spin rests on, or is snapping to.
  [[nodiscard]] float RestingZ() const;

  engine::TweenHandle snap_;
  float snapTarget_ = 0;
};

}  // namespace spinsight
