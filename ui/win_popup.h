#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class CanvasGroup;
class Component;
class Image;
class Node;
class ParticleBurst;
class Sprite;
class Text;
}  // namespace engine

namespace spinsight {

class GameController;

class CrossAdsEvent;

// The popup after a win: shrinks the level onto its board, celebrates, starts the rate check,
// reveals replay, level list and next one after another, and carries out the choice behind
// the full-screen fade. Winning the last level is recorded here.
class WinPopup : public engine::Component {
  SPINSIGHT_KIND(WinPopup, engine::Component)
 public:
  engine::CanvasGroup* container = nullptr;
  engine::Node* levelPlay = nullptr;
  engine::Node* boardShowLevel = nullptr;
  engine::Text* tittle = nullptr;
  std::vector<engine::ParticleBurst*> fxWin;
  engine::Node* replayButton = nullptr;
  engine::Node* selectLevelButton = nullptr;
  engine::Node* nextButton = nullptr;
  CrossAdsEvent* crossAds = nullptr;
  std::vector<std::string> tittleRandoms;
  // The stars of this win, revealed one after another: earned ones lit, the rest hollow.
  std::vector<engine::Image*> listStar;
  std::shared_ptr<engine::Sprite> spriteStar;
  std::shared_ptr<engine::Sprite> spriteStarEmpty;

  static constexpr float kFirstStarDelay = 0.6f;
  static constexpr float kStarStep = 0.2f;
  static constexpr float kStarTime = 0.3f;

  void OnOpen();
  void OnClose();
  void OnClickNextLevel();
  void OnClickReplayLevel();
  void OnClickSelectLevel();

  [[nodiscard]] std::vector<engine::Node*> StarNodes() const;
  // The stars shown lit.
  [[nodiscard]] int LitStars() const;

 private:
  void RevealStars(int earned);
};

// Steps both result popups share.
namespace result_popup {

inline constexpr float kLevelScale = 0.9f;
inline constexpr float kLevelMoveTime = 0.5f;
inline constexpr float kFadeInTime = 1.0f;
inline constexpr float kFirstButtonDelay = 0.5f;
inline constexpr float kButtonTime = 0.25f;
// How far inside the board's edge a decoration stays (a share of the board's width), clear
// of the frame.
inline constexpr float kDecorationInset = 0.06f;

// A random entry of `titles` (string-table keys) on `text` (nothing for an empty list).
void ShowRandomTitle(engine::Component& owner, engine::Text* text,
                     const std::vector<std::string>& titles);
// The world point under `board`: through the screen for a node of a canvas, else its
// position.
[[nodiscard]] engine::Vec3 BoardPoint(engine::Component& owner, const engine::Node* board);
// Moves and scales the level root so that its `focus` point lands on `board`, and hangs the
// pictures of `decoration` (the outcome's) side by side along the board's top edge, inside
// its frame; `onScaled` runs when the scale tween completes.
void BringLevelToBoard(engine::Component& owner, engine::Node* levelRoot,
                       const engine::Node* focus, const engine::Node* board,
                       engine::Node* decoration, std::function<void()> onScaled);
// Scales each button to 1 in turn (the first after the popup's delay), then `onDone`.
void RevealButtons(engine::Component& owner, std::vector<engine::Node*> buttons,
                   std::function<void()> onDone);
// Kills the reveal and hides the buttons at once.
void HideButtons(engine::Component& owner, const std::vector<engine::Node*>& buttons);
// Under a screen fade: `restart` (the game's reload or replay), an interstitial past level 2,
// the bar, then `close`.
void ReplayUnderFade(void (GameController::*restart)(), std::function<void()> close);
// Under a screen fade: the level list, `close`, and the level goes.
void LevelListUnderFade(std::function<void()> close);

}  // namespace result_popup

}  // namespace spinsight
