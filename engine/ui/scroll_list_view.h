#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/handler_list.h"
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Node;
class ScrollCellView;
class ScrollListDelegate;
class Template;

// A list of records laid out one after another along one axis inside the node's rectangle.
// A delegate says how many records there are, how long each one is and which cell view shows
// a record. Only the records in view have a cell: a cell scrolled out of view is hidden and
// handed out again by GetCellView for the same template. The pointer drags the list; on
// release it flings on, its speed multiplied by decelerationRate every second, and it never
// goes past either end. A RectMask on the node clips the cells at its edges.
//
// Positions along the axis are in the node's own units: 0 is the start (the top of a vertical
// list, the left of a horizontal one) and ScrollSize() the farthest the list can go.
class ScrollListView : public Component, public PointerDragHandler {
  SPINSIGHT_KIND(ScrollListView, Component)
 public:
  enum class Direction { Vertical, Horizontal };

  Direction scrollDirection = Direction::Vertical;
  float spacing = 0;
  float paddingStart = 0;  // before the first record
  float paddingEnd = 0;    // after the last record
  // The share of its speed a fling keeps after one second.
  float decelerationRate = 0.135f;
  // A fling slower than this (units per second) stops.
  float stopSpeed = 10;
  // Holds the cells; a child "Content" is made when none is authored.
  Node* content = nullptr;
  // Raised when the player starts dragging the list.
  HandlerList onBeginDrag;
  // Set from code; the list shows nothing without one.
  ScrollListDelegate* delegate = nullptr;

  // Asks the delegate for every record again, rebuilds the cells in view and moves to
  // `scrollPositionFactor` (0 = start, 1 = end) of the scrollable length.
  void ReloadData(float scrollPositionFactor = 0);
  // A hidden cell made from `cellTemplate`, shown again, or a new instance of it; null (and an
  // error logged) when the template has no ScrollCellView.
  [[nodiscard]] ScrollCellView* GetCellView(const std::shared_ptr<const Template>& cellTemplate);
  // Scrolls at once so that the point at `cellOffset` of the record (0 its start edge, 1 its
  // end edge) lies at `scrollerOffset` of the viewport, clamped to what the list can scroll.
  // With useSpacing the record's extent takes in half the spacing on either side.
  void JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset,
                       bool useSpacing = true);
  // The same fraction for both offsets: 0.5 centres the record, 1 puts its end on the end edge.
  void JumpToDataIndex(int dataIndex, float offset) { JumpToDataIndex(dataIndex, offset, offset); }

  [[nodiscard]] float ScrollPosition() const noexcept { return scrollPosition_; }
  // Moves the list (clamped) and updates the cells in view; stops a fling.
  void SetScrollPosition(float position);
  [[nodiscard]] float ScrollSize() const;
  [[nodiscard]] float ViewportSize() const;
  [[nodiscard]] float ContentSize() const noexcept { return contentSize_; }
  [[nodiscard]] int NumberOfCells() const noexcept { return static_cast<int>(listStart_.size()); }
  // Where a record begins along the axis and how long it is; 0 out of range.
  [[nodiscard]] float RecordStart(int dataIndex) const noexcept;
  [[nodiscard]] float RecordSize(int dataIndex) const noexcept;
  // The cell showing `dataIndex`, or null when the record is not in view.
  [[nodiscard]] ScrollCellView* GetCellViewAtDataIndex(int dataIndex) const;
  // The cells in view, in record order.
  [[nodiscard]] std::vector<ScrollCellView*> ActiveCellViews() const;
  // Every cell made so far, shown or hidden.
  [[nodiscard]] std::size_t MadeCellCount() const noexcept { return listMade_.size(); }
  // Units per second along the axis, positive towards the end.
  [[nodiscard]] float Velocity() const noexcept { return velocity_; }
  [[nodiscard]] bool IsDragging() const noexcept { return isDragging_; }
  void StopMovement() noexcept { velocity_ = 0; }

  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;

 protected:
  void Update() override;
  void OnDestroyed() override;

 private:
  // A cell and the token that expires when it is freed: others may destroy cells, and the
  // list must not touch a freed one.
  struct CellRef {
    ScrollCellView* cell = nullptr;
    std::weak_ptr<const void> alive;
  };
  struct Made {
    CellRef ref;
    const Template* source;
  };
  struct Shown {
    int dataIndex;
    CellRef ref;
  };
  Node* ContentNode();
  void MeasureRecords();
  void PlaceContent();
  void PlaceCell(ScrollCellView& cell, int dataIndex);
  // Hides the cells that left the view and asks the delegate for those that came in.
  void RefreshCells();
  void Recycle(const CellRef& ref);
  void HideAllCells();
  [[nodiscard]] float Clamp(float position) const;
  [[nodiscard]] float AxisDelta(Vec2 screenDelta) const;
  [[nodiscard]] float FrameDelta() const;
  // `cell` must exist (just made or handed over).
  [[nodiscard]] static CellRef RefTo(ScrollCellView* cell);
  [[nodiscard]] static bool IsLive(const CellRef& ref);

  std::vector<float> listStart_;
  std::vector<float> listSize_;
  std::vector<Made> listMade_;
  std::vector<CellRef> listPool_;
  std::vector<Shown> listShown_;  // by data index
  float contentSize_ = 0;
  float scrollPosition_ = 0;
  float velocity_ = 0;
  float dragTravel_ = 0;  // dragged since the last velocity sample
  float laidOutViewport_ = -1;
  bool isDragging_ = false;
  bool hasDragSample_ = false;
  bool isRefreshing_ = false;
  bool hasReportedNoCell_ = false;
};

}  // namespace engine
