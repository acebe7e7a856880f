#pragma once
// The flow fixture scene (tests/fixtures/flow/scene.json) with the real game controller, UI
// controller, bar, popups, level list, bridge and sound manager, playing the fixture levels
// 1-6, 29 and 30 (tests/fixtures/flow/levels/).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "flow_harness.h"
#include "game/game_controller.h"
#include "puzzle/dynamic_item.h"
#include "puzzle/level.h"
#include "ui/game_play.h"
#include "ui/list_level.h"
#include "ui/lose_popup.h"
#include "ui/ui_controller.h"
#include "ui/win_popup.h"

namespace flowtest {

class FlowScene : public ::testing::Test {
 public:
  // Progress and first-start mark go in before the scene exists; `screen` shapes the camera.
  void Boot(int furthest = 1, int current = 0, engine::Vec2 screen = {720, 1280}) {
    h.reset();  // the old scene goes first: it unbinds the preferences
    h = std::make_unique<Harness>();
    h->prefs.SetInt("FirstOpenKey", 0);
    h->prefs.SetInt("BiggestPlayLevelKey", furthest);
    if (current > 0) h->prefs.SetInt("CurrentLevelKey", current);
    root = h->Instantiate("scene.json");
    ASSERT_NE(root, nullptr);
    camera = root->Find("Main Camera")->GetComponent<engine::Camera>();
    camera->SetScreenSizeOverride(screen);
    game = spinsight::GameController::instance;
    ui = spinsight::UIController::instance;
    ASSERT_NE(game, nullptr);
    ASSERT_NE(ui, nullptr);
    h->Frame();
  }
  // Loads `id` as the menu's play button would, with the bar open.
  void Play(int id) {
    ui->gamePlay->OnOpen();
    game->LoadLevel(id);
    h->Frame();
  }
  void TearDown() override { h.reset(); }

  [[nodiscard]] spinsight::Level* Level() const { return game->currentLevel; }
  [[nodiscard]] std::string LoadedName() const {
    return game->currentLevelNode ? game->currentLevelNode->Name() : std::string("none");
  }
  [[nodiscard]] spinsight::DynamicItem* Hero() const {
    return Level()->GetNode()->Find("Hero")->GetComponent<spinsight::DynamicItem>();
  }
  [[nodiscard]] bool BarShown() const { return ui->gamePlay->GetNode()->ActiveSelf(); }
  [[nodiscard]] bool WinShown() const { return ui->winPopup->GetNode()->ActiveSelf(); }
  [[nodiscard]] bool LoseShown() const { return ui->losePopup->GetNode()->ActiveSelf(); }
  [[nodiscard]] bool ListShown() const { return ui->listLevel->container->ActiveSelf(); }
  [[nodiscard]] bool InPlay() const {
    return game->currentState == spinsight::GameController::State::Play;
  }
  [[nodiscard]] int Lines(const std::string& text) const { return h->CountLines(text); }

  std::unique_ptr<Harness> h;
  engine::Node* root = nullptr;
  engine::Camera* camera = nullptr;
  spinsight::GameController* game = nullptr;
  spinsight::UIController* ui = nullptr;
};

}  // namespace flowtest
