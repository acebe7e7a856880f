/*
 * Supplies the game's part of an automation table: small probes that turn live game state into
 * JSON, and the function that registers them beside those of the puzzle, interface and ad classes.
 * The probes written here keep nothing between calls. The level and controller ones start from
 * GameController::instance each time, so they follow level changes and a new controller without
 * being registered again. Before a controller or level exists they answer null, zero or false.
 */
#include "game/automation_fields.h"

#include <nlohmann/json.hpp>

#include "engine/platform/automation.h"
#include "game/game_controller.h"
#include "game/level_stars.h"
#include "puzzle/level.h"
#include "puzzle/puzzle_automation.h"
#include "services/global_variable.h"
#include "services/qu_crossinstall.h"
#include "services/show_ads.h"
#include "ui/ending_screen.h"
#include "ui/focus_ring.h"
#include "ui/list_level.h"
#include "ui/ui_controller.h"

namespace spinsight {

namespace {

// Null both without a controller and between levels, so callers test this one pointer.
Level* CurrentLevel() {
  const GameController* game = GameController::instance;
  return game ? game->currentLevel : nullptr;
}

// Serves both outcome flags, chosen by member pointer; without a level it answers false, not null.
nlohmann::json CurrentLevelFlag(bool Level::*flag) {
  const Level* level = CurrentLevel();
  return level && level->*flag;
}

nlohmann::json GameState(engine::Scene&) {
  const GameController* game = GameController::instance;
  if (!game) return nullptr;
  return game->currentState == GameController::State::Play ? "Play" : "UI";
}

// After a win this already names the next level, since DOWin() advances currentLevelID at once.
nlohmann::json CurrentLevelId(engine::Scene&) {
  const GameController* game = GameController::instance;
  if (!game) return nullptr;
  return game->currentLevelID;
}

nlohmann::json Turns(engine::Scene&) {
  const Level* level = CurrentLevel();
  return level ? level->turns : 0;
}

nlohmann::json Par(engine::Scene&) {
  const Level* level = CurrentLevel();
  return level ? level->par : 0;
}

// The best of the level in play, or of the one just won.
nlohmann::json Stars(engine::Scene&) {
  // Reads playedLevelID because currentLevelID moves on with a win: once level 5 is won,
  // currentLevelID is 6 but the stars are still those of 5.
  const GameController* game = GameController::instance;
  return game && game->playedLevelID > 0 ? LevelStars::Best(game->playedLevelID) : 0;
}

nlohmann::json HintState(engine::Scene&) {
  Level* level = CurrentLevel();
  // The same three keys as with a level, so a reader needs no special case.
  if (!level) return {{"step", 0}, {"count", 0}, {"shown", false}};
  return {{"step", level->CurrentHintStep()},
          {"count", level->HintCount()},
          {"shown", level->isShowedHint}};
}

}  // namespace

// In the order the dump shows them.
void AddAutomationFields(engine::Automation& automation) {
  automation.AddDumpField("state", GameState);
  automation.AddDumpField("level", CurrentLevelId);
  automation.AddDumpField("won", [](engine::Scene&) { return CurrentLevelFlag(&Level::isWin); });
  automation.AddDumpField("lost", [](engine::Scene&) { return CurrentLevelFlag(&Level::isLose); });
  automation.AddDumpField("turns", Turns);
  automation.AddDumpField("par", Par);
  automation.AddDumpField("stars", Stars);
  automation.AddDumpField("hint", HintState);
  automation.AddDumpField("spins", &PuzzleAutomation::DumpSpins);
  automation.AddDumpField("items", &PuzzleAutomation::DumpItems);
  automation.AddLocator("spin", &PuzzleAutomation::LocateSpin);
  automation.AddDumpField("ending", &EndingScreen::AutomationState);
  automation.AddDumpField("focus", &FocusRing::AutomationState, engine::Automation::NullField::Shown);
  automation.AddDumpField("list", &ListLevel::AutomationState);
  automation.AddDumpField("screen", [](engine::Scene& scene) -> nlohmann::json {
    return UIController::AutomationScreen(scene);
  });
  automation.AddDumpField("ui", &UIController::AutomationState);
  automation.AddDumpField("layout", &UIController::AutomationLayout);
  automation.AddDumpField("crossAds", &QUcrossinstall::AutomationState);
  automation.AddDumpField("timerad",
                          [](engine::Scene&) -> nlohmann::json { return GlobalVariable::timerad; });
  ShowAds::AddAutomation(automation);
}

}  // namespace spinsight
