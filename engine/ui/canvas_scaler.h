#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Scales a canvas with the screen (or, in ConstantPixelSize mode, by a fixed factor): the canvas keeps the reference resolution's width
// (match 0), its height (match 1), or a blend in between, measured logarithmically so that
// halfway between a width and a height fit is the geometric mean of the two scales.
class CanvasScaler : public Component {
  SPINSIGHT_KIND(CanvasScaler, Component)
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{720, 1280};
  float matchWidthOrHeight = 0;
  // Pixels per canvas unit in ConstantPixelSize mode.
  float scaleFactor = 1;

  // Screen pixels per canvas unit for a screen of `screen` pixels.
  [[nodiscard]] float ScaleFor(Vec2 screen) const;
};

}  // namespace engine
