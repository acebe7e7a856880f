/*
 * Paints a sprite, or a plain colour quad when there is no sprite texture, over the element's
 * rectangle. Drawing and the opaque-row report go through the same DrawColor and DrawnRect, so the
 * rows reported as covered agree with what is painted.
 */
#include "engine/ui/image.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

void Image::SetNativeSize() {
  Node* node = GetNode();
  if (!sprite || !node) return;
  auto* rt = node->GetComponent<RectTransform>();
  if (!rt) rt = node->AddComponent<RectTransform>();
  // With equal anchors the anchor rectangle has no extent, so sizeDelta alone is the size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = sprite->PixelSize();
}

UiRect Image::DrawnRect(const UiRect& rect) const {
  // Empty sizes are returned unchanged, which also keeps the ratios below from dividing by zero.
  if (!preserveAspect || !sprite || sprite->rect.width <= 0 || sprite->rect.height <= 0 ||
      rect.width <= 0 || rect.height <= 0)
    return rect;
  const RectTransform* rt = GetRectTransform();
  const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
  const float spriteRatio = sprite->rect.width / sprite->rect.height;
  UiRect r = rect;
  // A square sprite in a 200 x 100 rectangle compares 2 with 1: the width becomes 100, and a pivot
  // x of 0.5 shifts it right by 50.
  if (rect.width / rect.height > spriteRatio) {
    r.width = rect.height * spriteRatio;
    r.x += (rect.width - r.width) * pivot.x;
  } else {
    r.height = rect.width / spriteRatio;
    r.y += (rect.height - r.height) * pivot.y;
  }
  return r;
}

void Image::DrawInCanvas(const UiDrawContext& context) {
  const Color c = DrawColor(context.groupAlpha);
  if (c.a <= 0) return;
  if (!sprite || !sprite->texture) {
    context.renderer.FillQuad(QuadFor(context.toScreen, context.rect), c);
    return;
  }
  context.renderer.DrawTexture(*sprite->texture, sprite->rect,
                               QuadFor(context.toScreen, DrawnRect(context.rect)), c);
}

RowSpan Image::OpaqueRows(const UiDrawContext& context) const {
  // The negated test also turns away a NaN alpha.
  if (!(DrawColor(context.groupAlpha).a >= 1.0f)) return {};
  const bool isPicture = sprite && sprite->texture;
  if (isPicture && !sprite->texture->IsOpaque()) return {};
  const Affine quad = QuadFor(context.toScreen, isPicture ? DrawnRect(context.rect) : context.rect);
  return RowsCrossedBy(quad, context.renderer.ScreenWidth(), context.renderer.ScreenHeight());
}

SPINSIGHT_REGISTER_KIND(Image) {
  kind.Base<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("preserveAspect", &Image::preserveAspect)
      .Operation("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace engine
