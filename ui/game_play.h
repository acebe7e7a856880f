#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace spinsight {

// The bar shown while a level is played: the level's caption, the hint button, the way back
// to the level list and the rewarded skip.
class GamePlay : public engine::Component {
  SPINSIGHT_KIND(GamePlay, engine::Component)
 public:
  engine::Text* levelName = nullptr;
  // Lifted on tall screens by the game controller.
  engine::Node* bottomObject = nullptr;

  // Shows the bar and puts the game in the Play state.
  void OnOpen();
  // Puts the game in the UI state and hides the bar.
  void OnClose();
  // Back to the level list behind the fade; ignored once the level is decided, while an item
  // moves, or outside play.
  void OnClickSelectLevel();
  void OnClickSkipLevel();
};

}  // namespace spinsight
