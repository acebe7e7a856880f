#pragma once
#include "engine/core/component.h"
#include "engine/core/kind.h"

namespace spinsight {

// Spaces the active children of its node evenly along x, centred on the node, `spacing`
// apart: a button that goes (the bar's hint once it is used) leaves no gap behind.
class ButtonRow : public engine::Component {
  SPINSIGHT_KIND(ButtonRow, engine::Component)
 public:
  float spacing = 220;

  // Places the active children now; also run every frame.
  void Arrange();

 protected:
  void Start() override { Arrange(); }
  void Update() override { Arrange(); }
};

}  // namespace spinsight
