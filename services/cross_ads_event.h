#pragma once
#include "engine/assets/registry.h"
#include "engine/core/component.h"

namespace engine {
class Node;
}

namespace spinsight {

// On a screen that can host the cross-promotion panel: asks for it in `container`.
class CrossAdsEvent : public engine::Component {
  SPINSIGHT_KIND(CrossAdsEvent)
 public:
  static constexpr float kShowDelay = 0.5f;

  engine::Node* container = nullptr;

  void ShowCrossAds();
  void HideCrossAds();
};

}  // namespace spinsight
