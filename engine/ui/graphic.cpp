/*
 * Combines an element's colours and rectangle into the tint and quad that subclasses such as Image
 * pass to the renderer.
 */
#include "engine/ui/graphic.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"

namespace engine {

Color Graphic::DrawColor(float groupAlpha) const {
  Color c = Multiply(color, tint_);
  c.a *= groupAlpha;
  return c;
}

RectTransform* Graphic::GetRectTransform() const {
  const Node* node = GetNode();
  return node ? node->GetComponent<RectTransform>() : nullptr;
}

// Maps the unit square onto `rect`: (0, 0) lands on its (x, y) corner and (1, 1) on the opposite
// one.
Affine Graphic::QuadFor(const Affine& toScreen, const UiRect& rect) {
  return toScreen * Affine{rect.width, 0, 0, rect.height, rect.x, rect.y, 0};
}

SPINSIGHT_REGISTER_KIND(Graphic) {
  kind.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
