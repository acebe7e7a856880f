#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {

// The root component of a cell template of a ScrollListView. The list sets the indices of
// the record the cell shows each time it places the cell.
class ScrollCellView : public Component {
  SPINSIGHT_KIND(ScrollCellView, Component)
 public:
  int dataIndex = -1;
  int cellIndex = -1;
};

}  // namespace engine
