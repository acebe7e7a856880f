/*
 * Shows a list of records with cells only for those that overlap the view. ReloadData asks the
 * delegate for the count and sizes and stores where each record starts; RefreshCells then places
 * the content node, recycles the cells that left the view and asks the delegate for those that
 * came in, which normally calls back into GetCellView. Drags, flings and jumps change
 * scrollPosition_, clamp it and refresh. Records are measured in ReloadData alone, so it has to
 * run once the delegate is set and again whenever its records change.
 */
#include "engine/ui/scroll_list_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_cell_view.h"
#include "engine/ui/scroll_list_delegate.h"

namespace engine {

namespace {

// Cell templates are authored as paths, like any asset ("scenes/list_row").
std::shared_ptr<Template> LoadTemplateAsset(const AssetRequest& request) {
  auto tpl = request.loader.LoadTemplate(request.path, &request.error);
  // The cast only fits the return type; GetCellView takes its template as const again.
  return std::const_pointer_cast<Template>(tpl);
}

RectTransform* EnsureRect(Node* node) {
  auto* rt = node->GetComponent<RectTransform>();
  return rt ? rt : node->AddComponent<RectTransform>();
}

}  // namespace

SPINSIGHT_REGISTER_ASSET_LOADER(Template, LoadTemplateAsset, {".json"});

SPINSIGHT_REGISTER_ENUM_AS(ScrollListDirection, ScrollListView::Direction, {"Vertical", 0},
                           {"Horizontal", 1});

SPINSIGHT_REGISTER_KIND(ScrollListView) {
  kind.Field("scrollDirection", &ScrollListView::scrollDirection)
      .Field("spacing", &ScrollListView::spacing)
      .Field("paddingStart", &ScrollListView::paddingStart)
      .Field("paddingEnd", &ScrollListView::paddingEnd)
      .Field("decelerationRate", &ScrollListView::decelerationRate)
      .Field("stopSpeed", &ScrollListView::stopSpeed)
      .Field("content", &ScrollListView::content)
      .Field("onBeginDrag", &ScrollListView::onBeginDrag)
      .Operation("ReloadData", &ScrollListView::ReloadData)
      .Operation("StopMovement", &ScrollListView::StopMovement);
}

// --- records and layout

Node* ScrollListView::ContentNode() {
  // Created on first use when no content node was authored.
  if (!content) {
    content = GetNode()->CreateChild("Content");
    EnsureRect(content);
  }
  return content;
}

float ScrollListView::ViewportSize() const {
  const Node* node = GetNode();
  if (!node) return 0;
  const UiRect rect = UiLayout::InCanvas(*node).rect;
  return scrollDirection == Direction::Vertical ? rect.height : rect.width;
}

// Never negative, so content shorter than the view pins the position at 0 and Clamp gets a valid
// range.
float ScrollListView::ScrollSize() const { return std::max(0.0f, contentSize_ - ViewportSize()); }

float ScrollListView::Clamp(float position) const {
  return std::clamp(position, 0.0f, ScrollSize());
}

float ScrollListView::RecordStart(int dataIndex) const noexcept {
  if (dataIndex < 0 || dataIndex >= NumberOfCells()) return 0;
  return listStart_[static_cast<std::size_t>(dataIndex)];
}

float ScrollListView::RecordSize(int dataIndex) const noexcept {
  if (dataIndex < 0 || dataIndex >= NumberOfCells()) return 0;
  return listSize_[static_cast<std::size_t>(dataIndex)];
}

// With paddingStart 10, spacing 5, sizes 50 and 30 and paddingEnd 10, the records start at 10 and
// 65 and the content is 105 long. Negative counts and sizes are taken as zero.
void ScrollListView::MeasureRecords() {
  listStart_.clear();
  listSize_.clear();
  const int count = delegate ? std::max(0, delegate->GetNumberOfCells(*this)) : 0;
  float at = paddingStart;
  for (int i = 0; i < count; ++i) {
    const float size = std::max(0.0f, delegate->GetCellViewSize(*this, i));
    if (i > 0) at += spacing;
    listStart_.push_back(at);
    listSize_.push_back(size);
    at += size;
  }
  contentSize_ = at + paddingEnd;
}

void ScrollListView::PlaceContent() {
  auto* rt = EnsureRect(ContentNode());
  if (scrollDirection == Direction::Vertical) {
    // Pinned to the view's top edge and stretched across it. As y points up, raising the content
    // by scrollPosition_ brings later records into view.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, contentSize_};
    content->SetLocalPosition({0, scrollPosition_, 0});
  } else {
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 1};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta = {contentSize_, 0};
    content->SetLocalPosition({-scrollPosition_, 0, 0});
  }
}

void ScrollListView::PlaceCell(ScrollCellView& cell, int dataIndex) {
  cell.dataIndex = dataIndex;
  cell.cellIndex = dataIndex;
  Node* node = cell.GetNode();
  if (node->Parent() != content) node->SetParent(content, false);
  auto* rt = EnsureRect(node);
  const float start = RecordStart(dataIndex), size = RecordSize(dataIndex);
  if (scrollDirection == Direction::Vertical) {
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, size};
    // Records run down from the content's top edge, hence the minus sign.
    node->SetLocalPosition({0, -start, 0});
  } else {
    rt->anchorMin = {0, 0};
    rt->anchorMax = {0, 1};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta = {size, 0};
    node->SetLocalPosition({start, 0, 0});
  }
}

// --- cells

ScrollListView::CellRef ScrollListView::RefTo(ScrollCellView* cell) {
  // Pairs the raw pointer with the component's liveness token, which lets IsLive detect a
  // destroyed cell.
  return cell ? CellRef{cell, cell->Liveness()} : CellRef{};
}

bool ScrollListView::IsLive(const CellRef& ref) {
  const ScrollCellView* cell = ref.cell;
  // The token is tested before the pointer is followed, because an expired one means the cell may
  // be gone. A node waiting to be destroyed counts as dead too, so it is not reused.
  return cell && !ref.alive.expired() && !cell->IsDestroyed() && cell->GetNode() &&
         !cell->GetNode()->IsDestroyPending();
}

// Hands out a pooled cell made from the same template, compared by address, and instantiates a new
// one only when there is none. A new cell is recorded in listMade_ with its template so it can be
// matched later.
ScrollCellView* ScrollListView::GetCellView(const std::shared_ptr<const Template>& cellTemplate) {
  if (!cellTemplate) return nullptr;
  for (auto it = listPool_.begin(); it != listPool_.end(); ++it) {
    if (!IsLive(*it)) continue;
    ScrollCellView* cell = it->cell;
    const auto made = std::find_if(listMade_.begin(), listMade_.end(), [cell](const Made& m) {
      return m.ref.cell == cell && IsLive(m.ref);
    });
    if (made == listMade_.end() || made->source != cellTemplate.get()) continue;
    // Leaving the pool keeps the cell from being handed out twice. The erase invalidates `it`, so
    // the loop must end here.
    listPool_.erase(it);
    cell->GetNode()->SetActive(true);
    return cell;
  }
  Node* root = Instantiate(*cellTemplate, ContentNode());
  if (!root) return nullptr;
  auto* cell = root->GetComponent<ScrollCellView>();
  if (!cell) cell = root->GetComponentInChildren<ScrollCellView>(true);
  if (!cell) {
    // Such a template fails at each refresh that needs a cell, so the error is logged once per
    // list.
    if (!hasReportedNoCell_) {
      hasReportedNoCell_ = true;
      Context().log->Error("ScrollListView at '" + GetNode()->Path() + "': cell template '" +
                   cellTemplate->File() + "' has no ScrollCellView");
    }
    root->Destroy();
    return nullptr;
  }
  listMade_.push_back({RefTo(cell), cellTemplate.get()});
  return cell;
}

// Hides the cell and keeps it for reuse. The search keeps a cell from entering the pool twice,
// which would let two records share it.
void ScrollListView::Recycle(const CellRef& ref) {
  if (!IsLive(ref)) return;
  ref.cell->GetNode()->SetActive(false);
  if (std::none_of(listPool_.begin(), listPool_.end(),
                   [&ref](const CellRef& p) { return p.cell == ref.cell && IsLive(p); }))
    listPool_.push_back(ref);
}

void ScrollListView::HideAllCells() {
  for (const Shown& s : listShown_) Recycle(s.ref);
  listShown_.clear();
}

void ScrollListView::RefreshCells() {
  // The delegate may move the list while it builds a cell; finish this pass first.
  if (isRefreshing_) return;
  isRefreshing_ = true;
  // Cells can be destroyed from outside between passes, so dead references go before any list is
  // used.
  std::erase_if(listMade_, [](const Made& m) { return !IsLive(m.ref); });
  std::erase_if(listPool_, [](const CellRef& c) { return !IsLive(c); });
  std::erase_if(listShown_, [](const Shown& s) { return !IsLive(s.ref); });

  PlaceContent();
  const float viewport = ViewportSize();
  // Update compares against this to notice a resized view.
  laidOutViewport_ = viewport;
  const float from = scrollPosition_, to = scrollPosition_ + viewport;
  // An empty range, which sends all shown cells to the pool when there is no view or no record.
  int first = 0, last = -1;
  if (viewport > 0 && !listStart_.empty()) {
    // The first record whose end passes the view's start, then on while records begin before
    // the view's end.
    first = NumberOfCells();
    // With five records of 50, no spacing, a view of 100 and a position of 60, record 0 ends at 50
    // and is skipped; records 1 to 3 start before 160, so first is 1 and last is 3.
    for (int i = 0; i < NumberOfCells(); ++i)
      if (RecordStart(i) + RecordSize(i) > from) {
        first = i;
        break;
      }
    for (int i = first; i < NumberOfCells() && RecordStart(i) < to; ++i) last = i;
  }
  // Cells that left the view are pooled before new ones are requested, so this same pass can reuse
  // them.
  std::vector<Shown> kept;
  for (const Shown& s : listShown_) {
    if (s.dataIndex >= first && s.dataIndex <= last)
      kept.push_back(s);
    else
      Recycle(s.ref);
  }
  listShown_.clear();
  for (int i = first; i <= last && delegate; ++i) {
    const auto old = std::find_if(kept.begin(), kept.end(),
                                  [i](const Shown& s) { return s.dataIndex == i; });
    // A cell still in view is neither rebuilt nor placed again; new record contents or sizes reach
    // it through ReloadData.
    if (old != kept.end()) {
      listShown_.push_back(*old);
      continue;
    }
    const CellRef ref = RefTo(delegate->GetCellView(*this, i, i));
    // A record without a cell is not listed as shown, so the delegate is asked again at the next
    // refresh.
    if (!IsLive(ref)) continue;
    ref.cell->GetNode()->SetActive(true);
    PlaceCell(*ref.cell, i);
    listShown_.push_back({i, ref});
  }
  isRefreshing_ = false;
}

// Pooling all cells first makes the delegate fill each one anew. Measuring comes before the
// position, as ScrollSize depends on it: content 250 in a view of 100 with factor 0.5 gives 75.
void ScrollListView::ReloadData(float scrollPositionFactor) {
  HideAllCells();
  MeasureRecords();
  velocity_ = 0;
  scrollPosition_ = Clamp(std::clamp(scrollPositionFactor, 0.0f, 1.0f) * ScrollSize());
  RefreshCells();
}

void ScrollListView::SetScrollPosition(float position) {
  velocity_ = 0;
  scrollPosition_ = Clamp(position);
  RefreshCells();
}

// Lines up the point at cellOffset of the record with the point at scrollerOffset of the view,
// both as fractions. A record at 100 with size 50 and both offsets 0.5 gives 100 + 25 - 50 = 75,
// which centres it in a view of 100.
void ScrollListView::JumpToDataIndex(int dataIndex, float scrollerOffset, float cellOffset,
                                     bool useSpacing) {
  if (listStart_.empty()) return;
  dataIndex = std::clamp(dataIndex, 0, NumberOfCells() - 1);
  float before = RecordStart(dataIndex);
  float extent = RecordSize(dataIndex);
  // Widens the record by half the spacing on either side.
  if (useSpacing) {
    before -= spacing * 0.5f;
    extent += spacing;
  }
  SetScrollPosition(before + cellOffset * extent - scrollerOffset * ViewportSize());
}

ScrollCellView* ScrollListView::GetCellViewAtDataIndex(int dataIndex) const {
  for (const Shown& s : listShown_)
    if (s.dataIndex == dataIndex && IsLive(s.ref)) return s.ref.cell;
  return nullptr;
}

std::vector<ScrollCellView*> ScrollListView::ActiveCellViews() const {
  std::vector<ScrollCellView*> out;
  for (const Shown& s : listShown_)
    if (IsLive(s.ref)) out.push_back(s.ref.cell);
  return out;
}

// --- dragging and flinging

float ScrollListView::AxisDelta(Vec2 screenDelta) const {
  Vec2 local = screenDelta;
  if (const auto* rt = GetNode()->GetComponent<RectTransform>()) {
    // The full inverse matrix keeps the content under the pointer when the list is scaled or
    // turned; ApplyVector suits a delta, which has no origin.
    local = rt->ScreenMatrix().Inverse().ApplyVector(screenDelta);
  } else if (const float scale = UiLayout::ScaleOf(*GetNode()); scale > 0) {
    local = screenDelta * (1.0f / scale);
  }
  // Pulling the content up (or left) moves on towards the end of the list.
  return scrollDirection == Direction::Vertical ? local.y : -local.x;
}

float ScrollListView::FrameDelta() const {
  const Clock* clock = GetScene() ? Context().clock : nullptr;
  return clock ? clock->DeltaTime() : 0.0f;
}

// Stops a running fling. isDragging_ must be set before OnDrag, which ignores events otherwise;
// passing the event on applies the movement it already carries.
void ScrollListView::OnBeginDrag(const PointerEvent& event) {
  isDragging_ = true;
  velocity_ = 0;
  dragTravel_ = 0;
  hasDragSample_ = false;
  onBeginDrag.Invoke();
  OnDrag(event);
}

void ScrollListView::OnDrag(const PointerEvent& event) {
  if (!isDragging_) return;
  const float before = scrollPosition_;
  scrollPosition_ = Clamp(scrollPosition_ + AxisDelta(event.delta));
  // Measured after clamping, so pulling against an end of the list builds up no speed.
  dragTravel_ += scrollPosition_ - before;
  hasDragSample_ = true;
  RefreshCells();
}

void ScrollListView::OnEndDrag(const PointerEvent& /*event*/) { isDragging_ = false; }

void ScrollListView::Update() {
  if (ViewportSize() != laidOutViewport_) {
    scrollPosition_ = Clamp(scrollPosition_);
    RefreshCells();
  }
  const float dt = FrameDelta();
  if (dt <= 0) return;
  // The sample flag covers a drag that ended since the last frame, so its final movement still
  // counts towards the fling.
  if (isDragging_ || hasDragSample_) {
    // The speed of the last few frames of the drag carries into the fling.
    const float sample = dragTravel_ / dt;
    // Blends by frame time: at dt 0.02 the weight is 0.2, so a sample of 500 lifts a velocity of 0
    // to 100. From dt 0.1 on, the sample replaces it.
    velocity_ = Lerp(velocity_, sample, std::min(1.0f, dt * 10.0f));
    dragTravel_ = 0;
    hasDragSample_ = false;
    if (isDragging_) return;
  }
  if (velocity_ == 0) return;
  const float target = scrollPosition_ + velocity_ * dt;
  scrollPosition_ = Clamp(target);
  // Raising the rate to dt makes the slowdown independent of the frame rate: a rate of 0.1 leaves
  // a tenth of the speed after one second.
  velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
  // A position that differs from the target was clamped, so the fling has reached an end and stops
  // there.
  if (std::fabs(velocity_) < stopSpeed || scrollPosition_ != target) velocity_ = 0;
  RefreshCells();
}

// Drops the references only; the cell nodes sit under the content node and are not destroyed here.
void ScrollListView::OnDestroyed() {
  delegate = nullptr;
  listShown_.clear();
  listPool_.clear();
  listMade_.clear();
}

}  // namespace engine
