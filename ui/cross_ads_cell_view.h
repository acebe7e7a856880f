#pragma once
#include "engine/core/kind.h"
#include "engine/ui/scroll_cell_view.h"

namespace spinsight {

class CrossAdsEvent;

// The last row of the level list: asks for the cross-promotion panel once, before its first
// frame; a recycled footer does not ask again.
class CrossAdsCellView : public engine::ScrollCellView {
  SPINSIGHT_KIND(CrossAdsCellView, engine::ScrollCellView)
 public:
  CrossAdsEvent* crossAds = nullptr;

 protected:
  void Start() override;
};

}  // namespace spinsight
