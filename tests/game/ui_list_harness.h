/*
 * Builds a scene around the level list and gives tests the means to find, measure and tap its
 * level buttons. The constructor stores the wanted progress, creates the nodes and runs one frame,
 * but leaves the list closed: a test calls OnOpen itself before it looks for buttons. Lookups go
 * through Cell, which sees only buttons in active rows, so a test may have to scroll first. Errors
 * logged during the test become failures when the world is destroyed.
 */
#pragma once
// The level list on its real templates, with a game controller, a bridge and a sound
// manager.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list_view.h"
#include "game/game_controller.h"
#include "game/section_settings.h"
#include "services/bridge.h"
#include "ui/level_cell_view.h"
#include "ui/list_level.h"
#include "ui_input_world.h"

namespace listtest {

// The defaults are fresh progress: level 1 reached, nothing won.
struct Progress {
  int biggestPlayLevel = 1;
  int currentLevel = 1;
  bool isWinAll = false;
};

class ListWorld {
 public:
  explicit ListWorld(Progress progress = {}) {
    // The progress lives in static settings shared by all tests, so all three values are written
    // each time, before any node that could read them exists.
    spinsight::SectionSettings::SetBiggestPlayLevel(progress.biggestPlayLevel);
    spinsight::SectionSettings::SetCurrentLevel(progress.currentLevel);
    spinsight::SectionSettings::SetIsWinAll(progress.isWinAll);
    canvas = h.scene->Root()->CreateChild("Canvas");
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = 1;
    canvas->AddComponent<engine::Canvas>();
    h.scene->Root()->CreateChild("Bridge")->AddComponent<spinsight::Bridge>();
    h.AddSoundManager();
    h.scene->Root()->CreateChild("GameController")->AddComponent<spinsight::GameController>();
    h.resources.Instantiate("scenes/list_level", canvas);
    // Both instances are read only after their nodes have been created above.
    list = spinsight::ListLevel::instance;
    game = spinsight::GameController::instance;
    h.Frame();
  }
  ~ListWorld() {
    for (const auto& line : h.listErrors) ADD_FAILURE() << "logged: " << line;
  }
  ListWorld(const ListWorld&) = delete;
  ListWorld& operator=(const ListWorld&) = delete;

  // The level button showing `id`, when its row is in view.
  [[nodiscard]] spinsight::LevelCellView* Cell(int id) const {
    // The ID alone is not enough, since cells are reused and one out of use may still carry a
    // number; the button must also be active and bear the matching name.
    for (auto* cell : h.scene->FindAll<spinsight::LevelCellView>())
      if (cell->ID == id && cell->GetNode()->ActiveInHierarchy() &&
          cell->GetNode()->Name() == "LevelCell_" + std::to_string(id))
        return cell;
    return nullptr;
  }
  // Whether the button's rectangle lies wholly inside the list's view.
  [[nodiscard]] bool IsInFullView(int id) const {
    const spinsight::LevelCellView* cell = Cell(id);
    if (!cell) return false;
    const engine::UiRect view =
        list->scroller->GetNode()->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::UiRect r = cell->GetNode()->GetComponent<engine::RectTransform>()->CanvasRect();
    // Two opposite corners are enough for upright rectangles.
    return view.Contains(r.Min()) && view.Contains({r.XMax(), r.YMax()});
  }
  // The level's row must be in view, because the result of Cell is used without a check.
  [[nodiscard]] engine::Vec2 ScreenCentre(int id) const {
    return Cell(id)->GetNode()->GetComponent<engine::RectTransform>()->ScreenCenter();
  }
  // Press and release get a frame each, so the scene sees both.
  void Tap(engine::Vec2 at) {
    h.input.InjectPress(at.x, at.y);
    h.Frame();
    h.input.InjectRelease(at.x, at.y);
    h.Frame();
  }

  uitest::World h;
  engine::Node* canvas = nullptr;
  spinsight::ListLevel* list = nullptr;
  spinsight::GameController* game = nullptr;
};

}  // namespace listtest
