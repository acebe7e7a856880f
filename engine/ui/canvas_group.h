#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/time/alpha_target.h"

namespace engine {

class Node;

// Opacity and input switches for a whole subtree. Alphas multiply down the tree; a group that
// is not interactable, or under one that is not, makes its buttons ignore presses; a group
// that does not block raycasts hides its subtree from the hit test. A disabled group does
// nothing.
class CanvasGroup : public Component, public AlphaTarget {
  SPINSIGHT_KIND(CanvasGroup, Component)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  [[nodiscard]] float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }

  // The product of the enabled groups' alphas from `node` up to its canvas.
  [[nodiscard]] static float AlphaOf(const Node* node);
  // False when an enabled group at or above `node` (up to its canvas) is not interactable.
  [[nodiscard]] static bool IsInteractable(const Node* node);
  // False when an enabled group at or above `node` (up to its canvas) does not block raycasts.
  [[nodiscard]] static bool BlocksRaycasts(const Node* node);
};

}  // namespace engine
