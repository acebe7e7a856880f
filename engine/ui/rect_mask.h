#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {

// Clips the drawing and the hit test of its node's subtree to the node's rectangle (its
// screen bounding box, when the node is turned).
class RectMask : public Component {
  SPINSIGHT_KIND(RectMask, Component)
};

}  // namespace engine
