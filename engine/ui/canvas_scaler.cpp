/*
 * Turns a screen size into pixels per canvas unit, by a fixed factor or by a fit against a
 * reference resolution, with 1 as the fallback for sizes or factors that are not positive.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"

namespace engine {

float CanvasScaler::ScaleFor(Vec2 screen) const {
  if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
    return 1;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log(screen.x / referenceResolution.x);
  const float logHeight = std::log(screen.y / referenceResolution.y);
  // For a 720 × 1280 reference and a 1440 × 1280 screen the two scales are 2 and 1; match 0.5
  // gives exp(0.5 · ln 2), about 1.41.
  return std::exp(Lerp(logWidth, logHeight, match));
}

SPINSIGHT_REGISTER_ENUM_AS(CanvasScalerMode, CanvasScaler::ScaleMode, {"ConstantPixelSize", 0},
                           {"ScaleWithScreenSize", 1});

SPINSIGHT_REGISTER_KIND(CanvasScaler) {
  kind.Field("scaleMode", &CanvasScaler::scaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

}  // namespace engine
