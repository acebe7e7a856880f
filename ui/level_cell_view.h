#pragma once
#include <memory>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {
class BoneFollower;
class Button;
class Image;
class Node;
class Sprite;
class Text;
}  // namespace engine

namespace spinsight {

class Data;

// One level button of the list. It shows its number and one of three looks: done (below the
// furthest level reached), locked (beyond it; the button does not respond) or current (the
// furthest level, on an animated badge whose bone carries the number). A press on a locked
// level shakes its tile with a muted click, so the press is not met with silence.
class LevelCellView : public engine::Component {
  SPINSIGHT_KIND(LevelCellView, engine::Component)
 public:
  enum class Look { Done, Locked, Current };

  int ID = 0;
  engine::Node* container = nullptr;
  engine::Text* itemLevelIdText = nullptr;
  engine::Image* bg = nullptr;
  std::shared_ptr<engine::Sprite> spriteDone;
  std::shared_ptr<engine::Sprite> spriteLock;
  engine::Node* bgPlaying = nullptr;
  engine::BoneFollower* textFollow = nullptr;
  engine::Button* button = nullptr;
  // Takes the presses of the locked look; shown only in it.
  engine::Node* lockedPress = nullptr;
  // The level's best stars under its tile; hidden until the level is first won.
  engine::Node* stars = nullptr;
  std::vector<engine::Image*> listStar;
  std::shared_ptr<engine::Sprite> spriteStar;
  std::shared_ptr<engine::Sprite> spriteStarEmpty;

  static constexpr float kShakeTime = 0.3f;
  static constexpr float kShakeDistance = 14.0f;
  static constexpr float kLockedClickVolume = 0.35f;

  // Shows level `idCell` (hidden above the last level) in the look the progress gives it,
  // and names the node "LevelCell_" + idCell. The record is not used.
  void SetData(const std::shared_ptr<Data>& record, int idCell);
  // Plays this level at once, without a fade.
  void OnLevelButtonClick();
  // The level stays locked: its tile shakes and a muted click plays.
  void OnLockedLevelClick();

  // The look a level has for the furthest level reached and the all-won mark.
  [[nodiscard]] static Look LookFor(int id, int biggestPlayLevel, bool isWinAll) noexcept;
  [[nodiscard]] Look CurrentLook() const noexcept { return look_; }
  // The lit stars under the tile, 0 while they are hidden.
  [[nodiscard]] int ShownStars() const;

 private:
  void ApplyLook(Look look);
  void ShowStars(int best);
  // Ends a shake with the tile back in its place.
  void StopShake(engine::Node& tile);

  Look look_ = Look::Locked;
};

// Moves `node` under `parent`, keeping where it shows on screen (in canvas space when under
// a canvas, in the world otherwise).
void SetParentKeepingScreenPosition(engine::Node* node, engine::Node* parent);

}  // namespace spinsight
