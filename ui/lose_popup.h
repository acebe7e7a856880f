#pragma once
#include <string>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {
class CanvasGroup;
class Node;
class Text;
}  // namespace engine

namespace spinsight {

class CrossAdsEvent;

// The popup after a loss: brings the level's lose point onto its board, reveals replay,
// level list and skip one after another, and carries out the choice behind the fade. The
// skip pays with a rewarded video and moves progress on as a win would.
class LosePopup : public engine::Component {
  SPINSIGHT_KIND(LosePopup, engine::Component)
 public:
  engine::CanvasGroup* container = nullptr;
  engine::Node* boardShowLevel = nullptr;
  engine::Text* tittle = nullptr;
  engine::Node* replayButton = nullptr;
  engine::Node* selectLevelButton = nullptr;
  engine::Node* skipButton = nullptr;
  CrossAdsEvent* crossAds = nullptr;
  std::vector<std::string> tittleRandoms;

  void OnOpen();
  void OnClose();
  void OnClickReplayLevel();
  void OnClickSelectLevel();
  // Nothing happens until the rewarded video pays out.
  void OnClickSkipLevel();

 private:
  void SkipLevel();
};

}  // namespace spinsight
