#pragma once
// The level list on its real templates, in a headless scene with a game controller, a bridge
// and a sound manager. The data root is a scratch folder that links the game's scenes,
// sprites, skeletons and fonts and holds thirty bare level templates, so that a level button
// really loads its level.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_list_view.h"
#include "flow_harness.h"
#include "game/game_controller.h"
#include "game/section_settings.h"
#include "services/bridge.h"
#include "ui/level_cell_view.h"
#include "ui/list_level.h"

namespace listtest {

namespace fs = std::filesystem;

class ScratchData {
 public:
  ScratchData() {
    static std::atomic<int> serial{0};
    root_ = fs::temp_directory_path() /
            ("spinsight_list_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(root_ / "levels");
    const fs::path data = SPINSIGHT_DATA_DIR, fixtures = SPINSIGHT_FIXTURES;
    for (const char* dir : {"scenes", "sprites", "anim", "fonts"})
      fs::create_directory_symlink(data / dir, root_ / dir);
    for (const char* dir : {"flow", "audio"})
      fs::create_directory_symlink(fixtures / dir, root_ / dir);
    for (int id = 1; id <= spinsight::SectionSettings::TotalLevel; ++id)
      std::ofstream(root_ / "levels" / ("Level_" + std::to_string(id) + ".json"))
          << R"({"name": "Level", "components": [{"kind": "Level"}]})";
  }
  ~ScratchData() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ScratchData(const ScratchData&) = delete;
  ScratchData& operator=(const ScratchData&) = delete;
  [[nodiscard]] std::string Root() const { return root_.string(); }

 private:
  fs::path root_;
};

struct Progress {
  int biggestPlayLevel = 1;
  int currentLevel = 1;
  bool isWinAll = false;
};

class ListWorld {
 public:
  explicit ListWorld(Progress progress = {}) : h(scratch.Root()) {
    spinsight::SectionSettings::SetBiggestPlayLevel(progress.biggestPlayLevel);
    spinsight::SectionSettings::SetCurrentLevel(progress.currentLevel);
    spinsight::SectionSettings::SetIsWinAll(progress.isWinAll);
    canvas = h.scene->Root()->CreateChild("Canvas");
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = 1;
    canvas->AddComponent<engine::Canvas>();
    h.scene->Root()->CreateChild("Bridge")->AddComponent<spinsight::Bridge>();
    h.Instantiate("flow/sound_manager.json");
    h.scene->Root()->CreateChild("GameController")->AddComponent<spinsight::GameController>();
    h.Instantiate("scenes/list_level", canvas);
    list = spinsight::ListLevel::instance;
    game = spinsight::GameController::instance;
    h.Frame();
  }

  // The level button showing `id`, when its row is in view.
  [[nodiscard]] spinsight::LevelCellView* Cell(int id) const {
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
    return view.Contains(r.Min()) && view.Contains({r.XMax(), r.YMax()});
  }
  [[nodiscard]] engine::Vec2 ScreenCentre(int id) const {
    return Cell(id)->GetNode()->GetComponent<engine::RectTransform>()->ScreenCenter();
  }
  void Tap(engine::Vec2 at) {
    h.input.InjectPress(at.x, at.y);
    h.Frame();
    h.input.InjectRelease(at.x, at.y);
    h.Frame();
  }

  ScratchData scratch;
  flowtest::Harness h;
  engine::Node* canvas = nullptr;
  spinsight::ListLevel* list = nullptr;
  spinsight::GameController* game = nullptr;
};

}  // namespace listtest
