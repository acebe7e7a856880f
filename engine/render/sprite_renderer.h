#pragma once
#include <memory>

#include "engine/core/kind.h"
#include "engine/render/drawable.h"
#include "engine/time/alpha_target.h"

namespace engine {

class Sprite;

// Draws a sprite at its node's world transform (a negative scale mirrors), tinted by `color`.
// flipX / flipY mirror the picture about the pivot without touching the node.
class SpriteRenderer : public Drawable, public AlphaTarget {
  SPINSIGHT_KIND(SpriteRenderer, Drawable)
 public:
  std::shared_ptr<Sprite> sprite;
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;

  [[nodiscard]] int SortingOrder() const noexcept override { return sortingOrder; }
  void Draw(RenderContext& context) override;
  // An opaque sprite at full alpha, axis-aligned, from one side of the screen to the other.
  void AddOpaqueRows(const RenderContext& context, std::vector<RowSpan>& rows) const override;
  // The sprite's quad in world units (the unit square → world), for drawing and hit tests.
  [[nodiscard]] Affine WorldQuad() const;

  [[nodiscard]] float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }
};

}  // namespace engine
