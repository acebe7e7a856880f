#pragma once
#include "engine/core/math.h"

namespace engine {

class Component;
class Node;
struct SlotData;

// Adds what draws `slot` to `slotNode`: a SpriteRenderer in the world, a SlotGraphic under a
// canvas. Null when the slot has no sprite.
Component* AttachSlotDrawing(Node& slotNode, const SlotData& slot, int sortingOrder);
// Tints a drawing made by AttachSlotDrawing (null is ignored).
void SetSlotColor(Component* drawing, Color color);

}  // namespace engine
