#pragma once
#include <memory>
#include <vector>

#include "engine/core/kind.h"
#include "engine/ui/scroll_cell_view.h"

namespace spinsight {

class Data;
class LevelCellView;

// A row of the level list: its level buttons from left to right.
class LevelRowCellView : public engine::ScrollCellView {
  SPINSIGHT_KIND(LevelRowCellView, engine::ScrollCellView)
 public:
  // As many as the list's numberOfCellsPerRow.
  std::vector<LevelCellView*> rowCellViews;
  std::vector<std::shared_ptr<Data>> listRecords;
  int startingIndex = 0;

  // Row `startingIndex` (from 0) shows levels startingIndex × k + 1 to startingIndex × k + k,
  // k being the number of buttons.
  void SetData(const std::vector<std::shared_ptr<Data>>& records, int startingIndex);
};

}  // namespace spinsight
