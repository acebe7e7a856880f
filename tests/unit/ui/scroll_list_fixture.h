/*
 * Builds one scrolling list for the list tests to drive directly. The delegate answers the list's
 * questions about count and size, and fills cells that it takes from the list's own GetCellView.
 * Its fields are public, so a test can change the records between two reloads. The fixture only
 * sets the list up: the tests call ReloadData themselves.
 */
#pragma once
// A 600 × 800 vertical list in the middle of a 720 × 1280 canvas, with a delegate of
// `count` records of `size` units and a small cell template.
#include <memory>
#include <string>

#include "engine/assets/template.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_cell_view.h"
#include "engine/ui/scroll_list_delegate.h"
#include "engine/ui/scroll_list_view.h"
#include "ui_world.h"

namespace ui_test {

class CountingDelegate : public engine::ScrollListDelegate {
 public:
  int count = 20;
  float size = 100;
  std::shared_ptr<const engine::Template> cellTemplate;
  int asked = 0;  // GetCellView calls

  int GetNumberOfCells(engine::ScrollListView&) override { return count; }
  float GetCellViewSize(engine::ScrollListView&, int) override { return size; }
  engine::ScrollCellView* GetCellView(engine::ScrollListView& scroller, int dataIndex,
                                      int) override {
    ++asked;
    engine::ScrollCellView* cell = scroller.GetCellView(cellTemplate);
    // The index goes into the node's name, so a test can tell which record a reused cell was last
    // filled for.
    if (cell) cell->GetNode()->SetName("Record " + std::to_string(dataIndex));
    return cell;
  }
};

struct ScrollListFixture {
  explicit ScrollListFixture(float spacing = 10) {
    canvas = world.AddCanvas();
    engine::Node* node = AddImage(canvas->GetNode(), "List");
    node->GetComponent<engine::RectTransform>()->sizeDelta = {600, 800};
    node->AddComponent<engine::RectMask>();
    list = node->AddComponent<engine::ScrollListView>();
    list->spacing = spacing;
    delegate.cellTemplate = world.loader.ParseTemplateText(
        R"({"name": "Cell", "components": [{"kind": "RectTransform"}, {"kind": "Image"},
            {"kind": "ScrollCellView"}]})",
        "cell");
    // The list gets the address of a member, so a moved or copied fixture would leave it pointing
    // at the old object's delegate.
    list->delegate = &delegate;
  }

  // The list's rectangle on screen: x 60..660, y 240..1040.
  static constexpr engine::Vec2 kCentre{360, 640};

  UiWorld world;
  engine::Canvas* canvas = nullptr;
  engine::ScrollListView* list = nullptr;
  CountingDelegate delegate;
};

}  // namespace ui_test
