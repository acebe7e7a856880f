#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {

class Sprite;

// Draws a skeleton slot's sprite inside a canvas, at its pixel size in canvas units with the
// sprite's pivot on the node's origin. The world form of a slot is a SpriteRenderer.
class SlotGraphic : public Component, public CanvasElement {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color{1, 1, 1, 1};

  void DrawInCanvas(const UiDrawContext& context) override;
};

}  // namespace engine
