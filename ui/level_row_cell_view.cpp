/*
 * Fills a row of level buttons by working out each button's level number from the row's index and
 * handing it to LevelCellView::SetData.
 */
#include "ui/level_row_cell_view.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "ui/level_cell_view.h"
#include "ui/list_data.h"

namespace spinsight {

SPINSIGHT_REGISTER_KIND(LevelRowCellView) {
  kind.Base<engine::ScrollCellView>().Field("rowCellViews", &LevelRowCellView::rowCellViews);
}

// Row 2 with three buttons shows levels 7, 8 and 9. An empty slot still uses up its number, so the
// buttons after it keep theirs.
void LevelRowCellView::SetData(const std::vector<std::shared_ptr<Data>>& records, int startAt) {
  listRecords = records;
  startingIndex = startAt;
  const int k = static_cast<int>(rowCellViews.size());
  const std::shared_ptr<Data> record =
      startAt >= 0 && startAt < static_cast<int>(records.size()) ? records[startAt] : nullptr;
  for (int i = 0; i < k; ++i)
    if (LevelCellView* cell = rowCellViews[static_cast<std::size_t>(i)])
      cell->SetData(record, startAt * k + i + 1);
}

}  // namespace spinsight
