#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/kind.h"
#include "engine/core/math.h"

namespace engine {
class CanvasScaler;
class Node;
class Template;
class Texture;
}  // namespace engine

namespace spinsight {

class Level;

// The flow around one level at a time: loads a level from its template (throwing the previous
// one away), keeps and stores progress, sequences what follows a win or a loss, and runs the
// bar's two rewarded actions, the skip and the hint. At start-up it fits the UI scaler and the
// bar to the screen's shape.
class GameController : public engine::Component {
  SPINSIGHT_KIND(GameController, engine::Component)
 public:
  enum class State { UI = 0, Play = 1 };

  static inline thread_local GameController* instance = nullptr;
  static constexpr const char* LevelPath = "Levels/Level_";

  State currentState = State::UI;
  engine::Node* levelParent = nullptr;
  // The Level at the root of the loaded level; null before the first load and after
  // DestroyLevel.
  Level* currentLevel = nullptr;
  engine::Node* currentLevelNode = nullptr;
  // The level being played or, right after a win or a skip, the one that comes next.
  int currentLevelID = 1;
  engine::CanvasScaler* canvasScaler = nullptr;
  // The level loaded last is 29, the one before the last.
  bool playBeforeLastLevel = false;
  // Set and cleared by the spins around the item checks of a snap, and cleared by every load;
  // refuses rewarded actions.
  bool blockSpam = false;
  // The level loaded last: unlike currentLevelID it stays on a level once it is won.
  int playedLevelID = 0;
  // The stars the last win of playedLevelID earned; 0 until it is won.
  int earnedStars = 0;
  // Whether each load prepares the level after it in idle time (see PrepareLevel); a tool that
  // reloads one level over and over and never draws turns it off.
  bool isPreparingNextLevel = true;
  // The setting that says whether pictures are decoded in the background before their first
  // draw (on unless set false: where nothing is drawn, e.g. headless).
  static constexpr const char* DecodeAheadSetting = "decode_pictures_ahead";

  // Loads level `id` under levelParent. A number without a loadable template logs one error
  // and opens the level list on the next frame instead; progress is left as it is.
  void LoadLevel(int id);
  void DestroyLevel();
  // Advances progress by one level; loads nothing.
  void NextLevelData();
  // Stores and reloads the level just lost.
  void ReloadLevel();
  // Reloads the level just won.
  void ReplayLevel();
  void NextLevel();
  // The bar's restart: the level in play from its start, progress and stars untouched. A
  // hint already shown stays shown.
  void RestartLevel();
  // The bar's rewarded actions; ignored outside play, once the level is decided, while an
  // item moves or while the check after a snap runs.
  void OnSkipLevelButtonClick();
  void WatchHintVideo();
  // The skip video's reward: leaves the level unplayed and goes on.
  void SkipNewLevel();
  // The first outcome of a level is final; a later DOWin or DOLose is ignored.
  void DOWin();
  void DOLose();

 protected:
  void Created() override;
  void Start() override;
  // Lays the interface out again when the screen changed shape (a resized window).
  void Update() override;
  void OnDestroyed() override;

 private:
  [[nodiscard]] bool CanShowReward() const;
  void ShowHintReward();
  // After a win or skip: the level currentLevelID, or the list once level 30 is done.
  void GoOnAfterLevel();
  void OpenLevelList(bool scrollToFirst);
  void FinishOutcome(bool isWin);
  [[nodiscard]] float CurrentScreenAspect() const;
  void CalibrationUI();
  // The scaler's match and the bar's lift for the current screen, from their authored values.
  void ApplyScreenLayout();

  // What the scene authored, so that each new screen shape starts from it.
  float authoredMatch_ = 0;
  float authoredBarY_ = 0;
  bool hasAuthoredLayout_ = false;
  engine::Vec2 layoutScreen_{};

  // Counts loads, so that a delayed step meant for one level never acts on the next.
  std::uint64_t loadSerial_ = 0;
  // Parses the template of level `id` ahead of its load and has the pictures it brings, and
  // those of the popups that close a level, decoded in the background.
  void PrepareLevel(int id);
  // The parse, held for the load; returns the pictures it brought that were not loaded yet.
  std::vector<std::shared_ptr<engine::Texture>> ParseLevelAhead(int id);
  // Has `textures` decoded and made ready for drawing in the background, in that order.
  void DecodeAhead(const std::vector<std::shared_ptr<engine::Texture>>& textures);
  // The pictures of the popups that close a level.
  [[nodiscard]] std::vector<std::shared_ptr<engine::Texture>> EndOfLevelPictures() const;
  bool isDecodingAhead_ = true;
  // The templates of the level in play and of the one after it, held through the old level's
  // unloading, so that a restart or the next level is not parsed (nor its pictures decoded)
  // in the frame that loads it.
  std::shared_ptr<const engine::Template> playedTemplate_;
  int playedTemplateID_ = 0;
  std::shared_ptr<const engine::Template> nextTemplate_;
  int nextTemplateID_ = 0;
};

}  // namespace spinsight
