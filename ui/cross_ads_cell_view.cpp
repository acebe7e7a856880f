/*
 * Start passes the request on to crossAds, and a row whose crossAds field is unset shows nothing
 * extra.
 */
#include "ui/cross_ads_cell_view.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "services/cross_ads_event.h"

namespace spinsight {

SPINSIGHT_REGISTER_KIND(CrossAdsCellView) {
  kind.Base<engine::ScrollCellView>().Field("crossAds", &CrossAdsCellView::crossAds);
}

void CrossAdsCellView::Start() {
  if (crossAds) crossAds->ShowCrossAds();
}

}  // namespace spinsight
