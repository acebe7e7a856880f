#pragma once

namespace engine {

// Anything whose opacity a fade tween can drive (images, texts, canvas groups, sprites).
struct AlphaTarget {
  virtual ~AlphaTarget() = default;
  [[nodiscard]] virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;
};

}  // namespace engine
