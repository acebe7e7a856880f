#pragma once
#include <memory>

#include "engine/core/kind.h"
#include "engine/ui/graphic.h"

namespace engine {

class Sprite;

// A sprite stretched over the node's rectangle, tinted by its colour; a plain colour rectangle
// without a sprite.
class Image : public Graphic {
  SPINSIGHT_KIND(Image, Graphic)
 public:
  std::shared_ptr<Sprite> sprite;
  // Fits the sprite inside the rectangle keeping its shape, placed by the pivot.
  bool preserveAspect = false;

  // One canvas unit per sprite texel: the rectangle takes the sprite's size in texels (and
  // stops stretching: anchorMax becomes anchorMin).
  void SetNativeSize();
  // The part of `rect` the sprite covers (all of it unless preserveAspect).
  [[nodiscard]] UiRect DrawnRect(const UiRect& rect) const;

  void DrawInCanvas(const UiDrawContext& context) override;
  // A plain colour or an opaque picture at full alpha, axis-aligned, edge to edge.
  [[nodiscard]] RowSpan OpaqueRows(const UiDrawContext& context) const override;
};

}  // namespace engine
