#pragma once
#include <nlohmann/json_fwd.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/ui/scroll_list_delegate.h"

namespace engine {
class Node;
class ScrollListView;
class Template;
}  // namespace engine

namespace spinsight {

class Data;

// The level-select screen: rows of level buttons over all the levels, then a row with the
// cross-promotion panel, in a recycling scroll list whose delegate this is. Opening it
// rebuilds the cells from the progress of the moment and scrolls to the row that matters.
class ListLevel : public engine::Component, public engine::ScrollListDelegate {
  SPINSIGHT_KIND(ListLevel, engine::Component)
 public:
  static inline thread_local ListLevel* instance = nullptr;
  // For automation dumps: showing, scroll position and the levels wholly in view.
  [[nodiscard]] static nlohmann::json AutomationState(engine::Scene& scene);
  static constexpr float kCellViewSize = 275;

  engine::Node* container = nullptr;
  std::vector<std::shared_ptr<Data>> _data;
  engine::ScrollListView* scroller = nullptr;
  // The cells' templates, read on the first open from their paths (a list nobody opens reads
  // none); one set already is used as it is.
  std::string rowCellViewTemplatePath;
  std::string footerCellViewTemplatePath;
  std::shared_ptr<const engine::Template> rowCellViewTemplate;
  std::shared_ptr<const engine::Template> footerCellViewTemplate;
  int numberOfCellsPerRow = 3;
  bool showing = false;

  // Shows the list and scrolls: to the furthest level's row when opened from the menu
  // (firstOpen), to the first row when scrollToFirst, else to the current level's row.
  void OnOpen(bool scrollToFirst, bool firstOpen);
  void OnClose();
  // The back button: behind the fade, back to the main menu.
  void OnClickBackToMainMenu();
  // The scroll list's begin-drag event: the page-turn sound.
  void OnBeginDrag();

  int GetNumberOfCells(engine::ScrollListView& scroller) override;
  float GetCellViewSize(engine::ScrollListView& scroller, int dataIndex) override;
  engine::ScrollCellView* GetCellView(engine::ScrollListView& scroller, int dataIndex,
                                      int cellIndex) override;

 protected:
  void Created() override;
  void OnDestroyed() override;

 private:
  // The records and the delegate, made on the first open: a list nobody opens makes no cells.
  void EnsureLoaded();
  void LoadData();
  void LoadTemplates();
  // Where OnOpen scrolls, as a record and a fraction of it and of the viewport.
  void JumpForOpen(bool scrollToFirst, bool firstOpen);

  bool isLoaded_ = false;
};

}  // namespace spinsight
