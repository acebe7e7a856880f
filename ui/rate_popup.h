#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {
class Node;
}

namespace spinsight {

// The rating prompt: pops its box in over the dim layer and will not close during its first
// second; the rate button opens the store page.
class RatePopup : public engine::Component {
  SPINSIGHT_KIND(RatePopup, engine::Component)
 public:
  static constexpr float kPopTime = 0.5f;
  static constexpr float kCloseLockTime = 0.5f;

  engine::Node* container = nullptr;
  bool allowClickClose = false;

  void OnOpen();
  // Ignored until closing is allowed.
  void OnClose();
  // Records the rating and opens the store page at once; closes only once allowed.
  void OnRateButtonClick();
};

}  // namespace spinsight
