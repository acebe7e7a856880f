#pragma once
// A component with an alpha for fade tweens to drive.
#include "engine/core/component.h"
#include "engine/time/alpha_target.h"

namespace engine::test {

struct FadeProbe : Component, AlphaTarget {
  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }
  float alpha = 1;
};

}  // namespace engine::test
