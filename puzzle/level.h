#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "events/callback.h"

namespace engine {
class Node;
}

namespace spinsight {

class Hint;
class ItemObject;
class LevelSound;

// The root of a level template: its items, hint and sound, the outcome flags, the points the
// result popups zoom to, and the decoration that changes with the outcome.
class Level : public engine::Component {
  SPINSIGHT_KIND(Level, engine::Component)

 public:
  bool isWin = false;
  bool isLose = false;
  engine::Node* focusWin = nullptr;
  engine::Node* focusLose = nullptr;
  LevelSound* levelSound = nullptr;
  Hint* hint = nullptr;
  // Every item of the level, in tree order, built once when the level is created.
  std::vector<ItemObject*> listItem;
  engine::Node* decoBefore = nullptr;
  engine::Node* decoWin = nullptr;
  engine::Node* decoLose = nullptr;
  // The hint was already moved on for the current release.
  bool isCheckedHint = false;
  bool isShowedHint = false;
  // The fewest turns that win the level, proven by the level checker; 0 when not authored.
  int par = 0;
  // Releases so far that changed a spin's quarter.
  int turns = 0;

  // From the main character: the last one in listItem wins.
  void SetFocusWinLose();
  [[nodiscard]] int HintCount() const;
  [[nodiscard]] int CurrentHintStep() const;
  void ShowHint();
  void NextHintStep();
  void HideHint();
  // Decoration, sound, hint off; callback 1 s later.
  void Win(Callback<> callback);
  void Lose(Callback<> callback);
  [[nodiscard]] bool ExistsAnObjectIsMoving() const;
  // Every spin reports its own release; the spins of one release share a frame, and the
  // release is one turn when any of them changed its quarter.
  void NoteRelease(bool isQuarterChanged);

  // The level a component of it belongs to; outside any level, the game controller's.
  [[nodiscard]] static Level* Of(const engine::Component& member);

 protected:
  void Created() override;
  void Start() override;

 private:
  void Finish(engine::Node* deco, bool isWinSound, Callback<> callback);

  std::uint64_t turnFrame_ = 0;
  bool hasTurnFrame_ = false;
};

}  // namespace spinsight
