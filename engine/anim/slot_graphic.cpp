/*
 * Draws a slot's sprite as one textured quad, its alpha scaled by the canvas group's.
 */
#include "engine/anim/slot_graphic.h"

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

void SlotGraphic::DrawInCanvas(const UiDrawContext& context) {
  if (!sprite || !sprite->texture) return;
  const Color tint{color.r, color.g, color.b, color.a * context.groupAlpha};
  if (tint.a <= 0.0f) return;
  const Vec2 size = sprite->PixelSize();
  // With size 100 by 40 and pivot (0.5, 0.5) the offset is (-50, -20).
  const Affine quad{size.x, 0, 0, size.y, -sprite->pivot.x * size.x, -sprite->pivot.y * size.y, 0};
  context.renderer.DrawTexture(*sprite->texture, sprite->rect, context.toScreen * quad, tint);
}

}  // namespace engine
