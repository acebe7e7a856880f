/*
 * Runs the level-select screen as the delegate of a scroll list. The first OnOpen loads the
 * templates and builds the records; each OnOpen then reloads the scroller, which asks back through
 * the delegate methods for the count, sizes and cells. Rows get their level numbers from their
 * index, and the progress is read when a cell is filled. The static instance lets other screens
 * and the automation dump reach the list.
 */
#include "ui/list_level.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/sound_manager.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list_view.h"
#include "game/game_controller.h"
#include "game/section_settings.h"
#include "services/bridge.h"
#include "services/qu_crossinstall.h"
#include "ui/game_play.h"
#include "ui/level_cell_view.h"
#include "ui/level_row_cell_view.h"
#include "ui/list_data.h"
#include "ui/ui_controller.h"

namespace spinsight {

SPINSIGHT_REGISTER_KIND(ListLevel) {
  // The two template fields fill the path strings; LoadTemplates turns these into the shared
  // templates later.
  kind.Field("container", &ListLevel::container)
      .Field("scroller", &ListLevel::scroller)
      .Field("rowCellViewTemplate", &ListLevel::rowCellViewTemplatePath)
      .Field("footerCellViewTemplate", &ListLevel::footerCellViewTemplatePath)
      .Field("numberOfCellsPerRow", &ListLevel::numberOfCellsPerRow)
      .Operation("OnClose", &ListLevel::OnClose)
      .Operation("OnClickBackToMainMenu", &ListLevel::OnClickBackToMainMenu)
      .Operation("OnBeginDrag", &ListLevel::OnBeginDrag);
}

namespace {

// The levels whose buttons lie wholly inside the list's view, for the automation dump.
nlohmann::json VisibleLevels(const ListLevel& list) {
  nlohmann::json out = nlohmann::json::array();
  if (!list.scroller) return out;
  const auto* view = list.scroller->GetNode()->GetComponent<engine::RectTransform>();
  if (!view) return out;
  const engine::UiRect area = view->CanvasRect();
  for (engine::ScrollCellView* cell : list.scroller->ActiveCellViews()) {
    // The footer is no LevelRowCellView, so the cast drops it.
    const auto* row = dynamic_cast<LevelRowCellView*>(cell);
    if (!row) continue;
    for (const LevelCellView* level : row->rowCellViews) {
      if (!level || !level->GetNode()->ActiveInHierarchy()) continue;
      const auto* rect = level->GetNode()->GetComponent<engine::RectTransform>();
      if (!rect) continue;
      const engine::UiRect r = rect->CanvasRect();
      // Two opposite corners inside the area mean that the whole button is inside, so a button cut
      // by the edge is left out.
      if (area.Contains(r.Min()) && area.Contains({r.XMax(), r.YMax()})) out.push_back(level->ID);
    }
  }
  return out;
}

// The stars each built level button shows, by level number.
nlohmann::json CellStars(const ListLevel& list) {
  // Unlike VisibleLevels, this makes no test against the view, so active cells at or past its edge
  // are included.
  nlohmann::json out = nlohmann::json::object();
  if (!list.scroller) return out;
  for (engine::ScrollCellView* cell : list.scroller->ActiveCellViews())
    if (const auto* row = dynamic_cast<LevelRowCellView*>(cell))
      for (const LevelCellView* level : row->rowCellViews)
        if (level && level->GetNode()->ActiveInHierarchy())
          out[std::to_string(level->ID)] = level->ShownStars();
  return out;
}

}  // namespace

nlohmann::json ListLevel::AutomationState(engine::Scene&) {
  const ListLevel* list = ListLevel::instance;
  // Becomes a JSON null, which a reader can tell from a list that exists but is closed.
  if (!list) return nullptr;
  return {{"showing", list->showing},
          {"scroll", list->scroller ? list->scroller->ScrollPosition() : 0.0f},
          {"visibleLevels", VisibleLevels(*list)},
          {"cellStars", CellStars(*list)}};
}

void ListLevel::Created() {
  instance = this;
  // The list starts closed, whatever the scene shows of it.
  if (container && !showing) container->SetActive(false);
}


void ListLevel::OnDestroyed() {
  // The scroller may be destroyed before this component, and its delegate may have been replaced.
  // It is cleared only while the scroller lives and still points here.
  if (scroller && !scroller->IsDestroyed() && scroller->delegate == this)
    scroller->delegate = nullptr;
  // A list created later has taken over instance, and the end of this one must not clear that.
  if (instance == this) instance = nullptr;
}

// Runs its body once. The records are sized by numberOfCellsPerRow at that moment, so a later
// change of that field does not rebuild them.
void ListLevel::EnsureLoaded() {
  if (isLoaded_) return;
  isLoaded_ = true;
  if (scroller) scroller->delegate = this;
  LoadTemplates();
  LoadData();
}

void ListLevel::LoadTemplates() {
  engine::ResourceLoader* loader = Context().resources;
  if (!loader) return;
  // A path that does not load is logged by the loader; its cells are left out.
  if (!rowCellViewTemplate && !rowCellViewTemplatePath.empty())
    rowCellViewTemplate = loader->LoadTemplate(rowCellViewTemplatePath);
  if (!footerCellViewTemplate && !footerCellViewTemplatePath.empty())
    footerCellViewTemplate = loader->LoadTemplate(footerCellViewTemplatePath);
}

void ListLevel::LoadData() {
  _data.clear();
  const int n = std::max(1, numberOfCellsPerRow);
  const int total = SectionSettings::TotalLevel;
  // Rounds up: 100 levels in rows of 3 give 33 full rows, and as 99 is not 100 one more is added.
  // With the footer that makes 35 records.
  const int rows = total / n + (n * (total / n) != total ? 1 : 0);
  for (int row = 1; row <= rows; ++row) _data.push_back(std::make_shared<RowData>(row));
  _data.push_back(std::make_shared<FooterData>());
}

int ListLevel::GetNumberOfCells(engine::ScrollListView& /*scroller*/) {
  return static_cast<int>(_data.size());
}

// An index outside the records gets the normal size rather than reading past the vector.
float ListLevel::GetCellViewSize(engine::ScrollListView& /*scroller*/, int dataIndex) {
  if (dataIndex < 0 || dataIndex >= static_cast<int>(_data.size())) return kCellViewSize;
  const bool isFooter =
      std::dynamic_pointer_cast<FooterData>(_data[static_cast<std::size_t>(dataIndex)]) != nullptr;
  // With no promotion to show, the last row would be an empty band at the list's end.
  const QUcrossinstall* cross = QUcrossinstall::instance;
  if (isFooter && !(cross && cross->HasPromotion())) return 0;
  return kCellViewSize;
}

// Both the record and the row number come from cellIndex. The type of the record chooses the
// template: RowData takes the row's, anything else the footer's.
engine::ScrollCellView* ListLevel::GetCellView(engine::ScrollListView& list, int /*dataIndex*/,
                                               int cellIndex) {
  if (cellIndex < 0 || cellIndex >= static_cast<int>(_data.size())) return nullptr;
  const std::shared_ptr<Data>& record = _data[static_cast<std::size_t>(cellIndex)];
  if (std::dynamic_pointer_cast<RowData>(record)) {
    engine::ScrollCellView* cell = list.GetCellView(rowCellViewTemplate);
    if (!cell) return nullptr;
    const int n = numberOfCellsPerRow;
    // These names count from 0 while the levels count from 1: row 2 of three is named "Cell 6 to
    // 8" and shows levels 7 to 9.
    cell->GetNode()->SetName("Cell " + std::to_string(cellIndex * n) + " to " +
                             std::to_string(n + cellIndex * n - 1));
    if (auto* row = dynamic_cast<LevelRowCellView*>(cell)) row->SetData(_data, cellIndex);
    return cell;
  }
  engine::ScrollCellView* cell = list.GetCellView(footerCellViewTemplate);
  if (cell) cell->GetNode()->SetName("[Cross Ads]");
  return cell;
}

void ListLevel::OnOpen(bool scrollToFirst, bool firstOpen) {
  if (container) {
    container->SetActive(true);
    container->SetLocalPosition({0, 0, 0});
  }
  // Must come before ReloadData, which needs the delegate and the records in place.
  EnsureLoaded();
  if (GameController::instance) GameController::instance->currentState = GameController::State::UI;
  if (UIController* ui = UIController::instance; ui && ui->gamePlay) ui->gamePlay->OnClose();
  if (scroller) {
    // Refills the cells so that they show the present progress; the jump has to follow, as it
    // picks the position to end on.
    scroller->ReloadData(0);
    JumpForOpen(scrollToFirst, firstOpen);
  }
  showing = true;
}

// Called only with a scroller set, as it uses the pointer without a test. firstOpen wins when both
// flags are true.
void ListLevel::JumpForOpen(bool scrollToFirst, bool firstOpen) {
  const int n = std::max(1, numberOfCellsPerRow);
  const int lastRow = (SectionSettings::TotalLevel - 1) / n;
  int row = 0;
  if (firstOpen) {
    row = (SectionSettings::BiggestPlayLevel() - 1) / n;
  } else if (scrollToFirst) {
    scroller->JumpToDataIndex(0, 0.5f);
    return;
  } else {
    const int current = GameController::instance ? GameController::instance->currentLevelID : 1;
    // Levels count from 1 and rows from 0, hence the subtraction: with three per row, levels 4 to
    // 6 are on row 1.
    row = (current - 1) / n;
  }
  // Near the end the last level row goes to the bottom edge, with the footer below it.
  if (lastRow - row > n - 1)
    scroller->JumpToDataIndex(row, 0.5f);
  else
    scroller->JumpToDataIndex(lastRow, 1.0f);
}

// Only hides the list: the records, templates and delegate stay for the next opening.
void ListLevel::OnClose() {
  showing = false;
  if (container) container->SetActive(false);
}

void ListLevel::OnBeginDrag() {
  if (SoundManager::instance) SoundManager::instance->PlayNextPageLevel();
}

void ListLevel::OnClickBackToMainMenu() {
  if (SoundManager* sound = SoundManager::instance) sound->PlayAudioClip(sound->backButton);
  UIController* ui = UIController::instance;
  if (!ui) return;
  // The callback looks the singletons up again instead of keeping pointers taken before the fade.
  ui->StartFadeScreen([this] {
    if (UIController::instance) UIController::instance->BackToMain();
    if (SoundManager* sound = SoundManager::instance)
      sound->PlayBackgroundSound(sound->listMusicMainMenu);
    OnClose();
    const GameController* game = GameController::instance;
    // The interstitial is asked for from level 3 on, after the list has closed.
    if (game && game->currentLevelID > 2 && Bridge::instance)
      Bridge::instance->ShowInterstitial(InterstitialPosition::BackButtonClick);
  });
}

}  // namespace spinsight
