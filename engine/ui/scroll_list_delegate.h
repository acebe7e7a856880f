#pragma once

namespace engine {

class ScrollCellView;
class ScrollListView;

// What a ScrollListView asks of the code that owns its records.
class ScrollListDelegate {
 public:
  virtual ~ScrollListDelegate() = default;
  // How many records the list shows.
  virtual int GetNumberOfCells(ScrollListView& scroller) = 0;
  // The record's length along the scroll axis, in the list node's units.
  virtual float GetCellViewSize(ScrollListView& scroller, int dataIndex) = 0;
  // The cell view that shows a record, normally from scroller.GetCellView(template); the
  // list places it. Null leaves the record's slot empty.
  virtual ScrollCellView* GetCellView(ScrollListView& scroller, int dataIndex, int cellIndex) = 0;
};

}  // namespace engine
