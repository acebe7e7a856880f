/*
 * Lets a target drop out of its spin's item list once reached, and registers the target's types,
 * fields and operation.
 */
#include "puzzle/static_item.h"

#include <algorithm>

#include "engine/assets/registry.h"
#include "puzzle/rotate_object.h"

namespace spinsight {

void StaticItem::Detected() {
  isDetected = true;
  if (!parent) return;
  // Off this list, the target gets no more angle updates from the spin. A repeated call finds
  // nothing to erase and does no harm.
  auto& list = parent->listItemInsideSpin;
  if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) list.erase(it);
}

SPINSIGHT_REGISTER_ENUM(StaticItemType, {"Collect", StaticItemType::Collect},
                        {"Win", StaticItemType::Win}, {"Lose", StaticItemType::Lose});

SPINSIGHT_REGISTER_KIND(StaticItem) {
  kind.Base<ItemObject>()
      .Field("type", &StaticItem::type)
      .Field("targetPoint", &StaticItem::targetPoint)
      .Field("forceMoveToMainCharacter", &StaticItem::forceMoveToMainCharacter)
      .Field("continueCheckTarget", &StaticItem::continueCheckTarget)
      .Operation("Detected", &StaticItem::Detected);
}

}  // namespace spinsight
