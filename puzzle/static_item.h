#pragma once
#include "puzzle/item_object.h"

namespace spinsight {

// What reaching a target does.
enum class StaticItemType { Collect = 0, Win = 1, Lose = 2 };

// A target: something to collect, the goal, or a hazard.
class StaticItem : public ItemObject {
  SPINSIGHT_KIND(StaticItem, ItemObject)

 public:
  StaticItemType type = StaticItemType::Collect;
  // Where a mover walks to.
  engine::Node* targetPoint = nullptr;
  bool isDetected = false;
  // The target flies to the mover instead.
  bool forceMoveToMainCharacter = false;
  // After this is collected the mover looks for its next target.
  bool continueCheckTarget = false;

  // A mover has reached this target: it no longer turns with its spin.
  void Detected();
};

}  // namespace spinsight
