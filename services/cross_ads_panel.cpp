/*
 * Registers the panel's fields and its ClickCross operation by name, so that the panel template
 * can fill the pointers and the curve and bind the tap.
 */
#include "services/cross_ads_panel.h"

#include "engine/assets/registry.h"
#include "engine/ui/text.h"

namespace spinsight {

SPINSIGHT_REGISTER_KIND(CrossAdsPanel) {
  kind.Field("txtShowName", &CrossAdsPanel::txtShowName)
      .Field("tv", &CrossAdsPanel::tv)
      .Field("obcrossinstall", &CrossAdsPanel::obcrossinstall)
      .Field("curveIn", &CrossAdsPanel::curveIn)
      .Field("OnClickCross", &CrossAdsPanel::OnClickCross)
      .Operation("ClickCross", &CrossAdsPanel::ClickCross);
}

}  // namespace spinsight
