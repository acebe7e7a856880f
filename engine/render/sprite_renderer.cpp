/*
 * Places a sprite in the world from its node, draws it tinted through the context's renderer, and
 * reports the screen rows it fully covers. Draw and AddOpaqueRows both start from WorldQuad, so
 * the rows reported match the quad drawn.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

SPINSIGHT_REGISTER_KIND(SpriteRenderer) {
  kind.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
}

Affine SpriteRenderer::WorldQuad() const {
  if (!sprite) return {};
  const Affine flip{flipX ? -1.0f : 1.0f, 0, 0, flipY ? -1.0f : 1.0f, 0, 0, 0};
  // Applied right to left: LocalQuad puts the pivot at the origin, so the flip mirrors about it
  // before the node's transform moves the picture.
  return GetNode()->WorldMatrix() * flip * sprite->LocalQuad();
}

void SpriteRenderer::Draw(RenderContext& context) {
  if (!sprite || !sprite->texture || color.a <= 0.0f) return;
  context.renderer.DrawTexture(*sprite->texture, sprite->rect, context.view * WorldQuad(), color);
}

void SpriteRenderer::AddOpaqueRows(const RenderContext& context, std::vector<RowSpan>& rows) const {
  if (!sprite || !sprite->texture || !(color.a >= 1.0f)) return;
  const Renderer& r = context.renderer;
  const RowSpan crossed = RowsCrossedBy(context.view * WorldQuad(), r.ScreenWidth(), r.ScreenHeight());
  // IsOpaque comes last because it may have to decode and scan the image.
  if (!crossed.IsEmpty() && sprite->texture->IsOpaque()) rows.push_back(crossed);
}

}  // namespace engine
