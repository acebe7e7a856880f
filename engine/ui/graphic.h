#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/time/alpha_target.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// What a canvas hands an element it draws.
struct UiDrawContext {
  Renderer& renderer;
  Affine toScreen;   // the element's own units → screen pixels
  UiRect rect;       // the element's rectangle in its own units
  float groupAlpha;  // product of the opacity groups above
  float scale;       // screen pixels per canvas unit
  bool isClipped = false;  // a mask above clips it
};

// Anything a canvas draws (graphics, particle bursts).
class CanvasElement {
 public:
  virtual ~CanvasElement() = default;
  virtual void DrawInCanvas(const UiDrawContext& context) = 0;
  // The screen rows it would paint opaquely from edge to edge now (none by default).
  [[nodiscard]] virtual RowSpan OpaqueRows(const UiDrawContext& context) const {
    (void)context;
    return {};
  }
};

// A drawn UI element with a colour, found by the hit test when it is a raycast target.
class Graphic : public Component, public AlphaTarget, public CanvasElement {
  SPINSIGHT_KIND(Graphic, Component)
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  [[nodiscard]] float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }

  // A multiplier on top of `color` (button transitions); kept apart so fades are untouched.
  void SetTint(Color tint) noexcept { tint_ = tint; }
  [[nodiscard]] Color Tint() const noexcept { return tint_; }
  // color × tint × group alpha.
  [[nodiscard]] Color DrawColor(float groupAlpha) const;

  [[nodiscard]] RectTransform* GetRectTransform() const;

  // The quad covering `rect` (in an element's own units) on screen.
  [[nodiscard]] static Affine QuadFor(const Affine& toScreen, const UiRect& rect);

 private:
  Color tint_{1, 1, 1, 1};
};

[[nodiscard]] constexpr Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace engine
