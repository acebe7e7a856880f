#pragma once
#include <string>

#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace spinsight {

// The bar shown while a level is played: the level's caption, the turns against par, the hint
// button, the way back to the level list, the restart and the rewarded skip.
class GamePlay : public engine::Component {
  SPINSIGHT_KIND(GamePlay, engine::Component)
 public:
  engine::Text* levelName = nullptr;
  // Lifted on tall screens by the game controller.
  engine::Node* bottomObject = nullptr;
  // "3 / par 4": the level's turns so far against its par.
  engine::Text* turnsText = nullptr;

  // Shows the bar and puts the game in the Play state.
  void OnOpen();
  // Puts the game in the UI state and hides the bar.
  void OnClose();
  // Back to the level list behind the fade; ignored once the level is decided, while an item
  // moves, or outside play.
  void OnClickSelectLevel();
  void OnClickSkipLevel();
  // The level again from its start behind the fade, with no interstitial; refused as the
  // level-list button is.
  void OnClickRestart();
  // The turns label for the level being played, at once: a level loaded after this frame's
  // Update would otherwise be drawn once with the label's bare pattern.
  void ShowTurns();

 protected:
  void Update() override;

 private:
  // In play, the level taking input: not decided and nothing moving.
  [[nodiscard]] static bool IsLevelIdle();

  // What the turns label shows now, so it is set only when it changes.
  int shownTurns_ = -1, shownPar_ = -1;
};

}  // namespace spinsight
