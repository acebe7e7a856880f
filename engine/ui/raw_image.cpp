/*
 * Draws the part of a texture that uvRect selects over the element's rectangle, or a plain colour
 * quad while no texture is set.
 */
#include "engine/ui/raw_image.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

void RawImage::DrawInCanvas(const UiDrawContext& context) {
  const Color c = DrawColor(context.groupAlpha);
  if (c.a <= 0) return;
  const Affine quad = QuadFor(context.toScreen, context.rect);
  if (!texture) {
    context.renderer.FillQuad(quad, c);
    return;
  }
  // The size in texels scales uvRect: with a height of 100, a uvRect y of 0.25 and height of 0.5
  // start the source at row (1 - 0.25 - 0.5) * 100 = 25.
  const float w = static_cast<float>(texture->Width());
  const float h = static_cast<float>(texture->Height());
  // Texel rows count from the top; uv from the bottom.
  const PixelRect source{uvRect.x * w, (1.0f - uvRect.y - uvRect.height) * h, uvRect.width * w,
                         uvRect.height * h};
  context.renderer.DrawTexture(*texture, source, quad, c);
}

SPINSIGHT_REGISTER_RECORD(UiRect) {
  record.Field("x", &UiRect::x)
      .Field("y", &UiRect::y)
      .Field("width", &UiRect::width)
      .Field("height", &UiRect::height);
}

SPINSIGHT_REGISTER_KIND(RawImage) {
  kind.Base<Graphic>()
      .Field("uvRect", &RawImage::uvRect);
}

}  // namespace engine
