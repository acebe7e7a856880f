/*
 * Gives a skeleton slot the component that draws it, chosen by whether the node belongs to a
 * canvas, and later recolours that component through the plain Component pointer handed back.
 */
#include "engine/anim/slot_drawing.h"

#include "engine/anim/skeleton_data.h"
#include "engine/anim/slot_graphic.h"
#include "engine/core/node.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"

namespace engine {

Component* AttachSlotDrawing(Node& slotNode, const SlotData& slot, int sortingOrder) {
  if (!slot.sprite) return nullptr;
  if (Canvas::Of(&slotNode)) {
    auto* graphic = slotNode.AddComponent<SlotGraphic>();
    graphic->sprite = slot.sprite;
    graphic->color = slot.color;
    return graphic;
  }
  auto* renderer = slotNode.AddComponent<SpriteRenderer>();
  renderer->sprite = slot.sprite;
  renderer->color = slot.color;
  // Only the world form takes sortingOrder; the canvas branch leaves it unused.
  renderer->sortingOrder = sortingOrder;
  return renderer;
}

void SetSlotColor(Component* drawing, Color color) {
  // A dynamic_cast of null is null, so a slot without a drawing falls through both tests.
  if (auto* r = dynamic_cast<SpriteRenderer*>(drawing))
    r->color = color;
  else if (auto* g = dynamic_cast<SlotGraphic*>(drawing))
    g->color = color;
}

}  // namespace engine
