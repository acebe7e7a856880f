#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {
class Node;
}

namespace spinsight {

// On a screen that can host the cross-promotion panel: asks for it in `container`.
class CrossAdsEvent : public engine::Component {
  SPINSIGHT_KIND(CrossAdsEvent, engine::Component)
 public:
  static constexpr float kShowDelay = 0.5f;

  engine::Node* container = nullptr;

  void ShowCrossAds();
  void HideCrossAds();
};

}  // namespace spinsight
