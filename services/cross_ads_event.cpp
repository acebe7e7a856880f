/*
 * Passes a screen's show and hide requests for the promotion panel on to the Bridge singleton, and
 * drops them silently while no Bridge instance exists.
 */
#include "services/cross_ads_event.h"

#include "engine/assets/registry.h"
#include "services/bridge.h"

namespace spinsight {

void CrossAdsEvent::ShowCrossAds() {
  if (Bridge::instance) Bridge::instance->ShowCrossAds(container, kShowDelay);
}

void CrossAdsEvent::HideCrossAds() {
  if (Bridge::instance) Bridge::instance->HideCrossAds(container);
}

SPINSIGHT_REGISTER_KIND(CrossAdsEvent) {
  kind.Field("container", &CrossAdsEvent::container)
      .Operation("ShowCrossAds", &CrossAdsEvent::ShowCrossAds)
      .Operation("HideCrossAds", &CrossAdsEvent::HideCrossAds);
}

}  // namespace spinsight
