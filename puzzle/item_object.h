#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {
class Collider2D;
class Node;
}  // namespace engine

namespace spinsight {

class RotateObject;

// Anything of a level that takes part in the puzzle. An item on a spin hangs from a holder
// node whose parent is the spin node, and turns with it while staying upright.
class ItemObject : public engine::Component {
  SPINSIGHT_KIND(ItemObject, engine::Component)

 public:
  // The spin that carries the item, or none.
  RotateObject* parent = nullptr;
  // The item stands in parent's listItemInsideSpin.
  bool isInsideSpin = false;
  // The collider on the item's own node, or none.
  engine::Collider2D* col = nullptr;

  // Pose nodes: itemBefore is the one shown now and changes with every pose change.
  engine::Node* itemBefore = nullptr;
  engine::Node* itemPoseWin = nullptr;
  engine::Node* itemPoseLose = nullptr;
  engine::Node* itemBefore2 = nullptr;
  float delayShowWin = 0;
  float delayShowLose = 0;

  // Keeps the item upright on a spin whose world angle is spinAngles.
  void UpdateAngles(float spinAngles);

  // Every other item of the level switches to that pose after its own delay.
  void ShowPoseWinOtherItem();
  void ShowPoseLoseOtherItem();
  void ShowPoseBefore2OtherItem();

 protected:
  void Created() override;

 private:
  enum class Pose { Win, Lose, Before2 };
  void ShowPoseOtherItem(Pose pose);
};

}  // namespace spinsight
