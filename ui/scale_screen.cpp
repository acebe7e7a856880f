/*
 * Raises the camera's orthographic size on screens narrower than the design, working from the
 * remembered authored size so that repeated fits do not add up.
 */
#include "ui/scale_screen.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"

namespace spinsight {

SPINSIGHT_REGISTER_KIND(ScaleScreen) { kind.Field("UICanvas", &ScaleScreen::UICanvas); }

float ScaleScreen::FittedSize(float authoredSize, float designAspect,
                              float screenAspect) noexcept {
  if (screenAspect <= 0 || designAspect <= 0) return authoredSize;
  // With size 5 and design aspect 0.6, a screen of 0.5 gives 6, and a screen of 0.75 gives 4,
  // which is raised back to 5.
  const float size = authoredSize * designAspect / screenAspect;
  return size < authoredSize ? authoredSize : size;
}

void ScaleScreen::Created() {
  c = GetNode()->GetComponent<engine::Camera>();
  if (!c) return;
  authoredSize_ = c->orthographicSize;
  Fit();
}

void ScaleScreen::Update() {
  if (c && c->ScreenSize() != fittedScreen_) Fit();
}

void ScaleScreen::Fit() {
  if (!c || !UICanvas) return;
  const engine::Vec2 reference = UICanvas->referenceResolution;
  const engine::Vec2 screen = c->ScreenSize();
  // Noted before the check below, so an unusable screen size is not tried again until it changes.
  fittedScreen_ = screen;
  if (reference.y <= 0 || screen.y <= 0) return;
  c->orthographicSize = FittedSize(authoredSize_, reference.x / reference.y, screen.x / screen.y);
}

}  // namespace spinsight
