#pragma once
#include "engine/assets/handler_list.h"
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/time/animation_curve.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace spinsight {

// The root of the cross-promotion panel template; its tap area is bound to ClickCross.
class CrossAdsPanel : public engine::Component {
  SPINSIGHT_KIND(CrossAdsPanel, engine::Component)
 public:
  engine::Text* txtShowName = nullptr;
  engine::Node* tv = nullptr;
  engine::Node* obcrossinstall = nullptr;
  // The ease of the video screen's scale-in.
  engine::AnimationCurve curveIn;
  // Empty until QUcrossinstall registers its tap handler.
  engine::HandlerList OnClickCross;

  void ClickCross() { OnClickCross.Invoke(); }
};

}  // namespace spinsight
