#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Template;
}

namespace spinsight {
class Level;
class RotateObject;
namespace app {
class Runtime;
}
}  // namespace spinsight

namespace spinsight::levels {

// A spin's angle as a quarter turn: 0 is 0°, 1 is 90°, 2 is 180° (or -180°), 3 is -90°.
[[nodiscard]] int QuarterOf(float degrees) noexcept;
[[nodiscard]] float DegreesOf(int quarter) noexcept;
// The signed shortest turn from one quarter to another: 0, 90, 180 or -90.
[[nodiscard]] int TurnDegrees(int fromQuarter, int toQuarter) noexcept;

// How a release ended.
struct Settled {
  bool isWon = false;
  bool isLost = false;
  // Game frames from the release until nothing moved any more.
  int frames = 0;
  // Something still moved after a minute of game time.
  bool isStuck = false;
};

// One step of a level's hint: which spin to turn, and to which quarter.
struct HintMove {
  int spin = -1;
  int quarter = 0;
  int correctAngle = 0;
};

// The real game, headless on the simulated clock, with its main scene running and one level
// loaded through the game controller. Turns are made by setting a spin's rotation (its
// driven neighbour's too) and keeping the carried items upright, as a drag would; a press
// and release away from every spin and button then lets every spin snap and every mover look.
class LevelSession {
 public:
  // Null with `error` set when the game does not start. `dataRoot` replaces the game's
  // data folder (it must be a folder named "data"); empty keeps the game's own.
  [[nodiscard]] static std::unique_ptr<LevelSession> Create(const std::string& dataRoot,
                                                           std::string& error);
  ~LevelSession();
  LevelSession(const LevelSession&) = delete;
  LevelSession& operator=(const LevelSession&) = delete;

  // Loads level `id` afresh (its first frame has run); false with `error` when it cannot.
  bool Load(int id, std::string& error);
  [[nodiscard]] int LevelId() const noexcept { return levelId_; }

  // The level's spins, Spin1, Spin2, … in the order of their numbers.
  [[nodiscard]] int SpinCount() const noexcept { return static_cast<int>(listSpin_.size()); }
  // The par the loaded level carries; 0 when it names none.
  [[nodiscard]] int StoredPar() const noexcept;
  [[nodiscard]] const std::string& SpinName(int spin) const;
  [[nodiscard]] std::vector<int> Angles() const;
  // Puts every spin at its quarter, no release.
  void SetAngles(const std::vector<int>& quarters);
  // What turning `spin` to `quarter` does to the angles: the spin and, when it drives one,
  // its neighbour take that quarter.
  [[nodiscard]] std::vector<int> AnglesAfterTurn(const std::vector<int>& from, int spin,
                                                 int quarter) const;
  // How a release is played out.
  enum class Pace {
    // Every frame of every snap, walk and wait, as a player sees it.
    Real,
    // For the search: snaps and the walk of a lone mover are completed at once (the tween
    // system's own completion, with their end values and handlers), and the release ends as
    // soon as the main character has set off for a win or a loss, which nothing can turn any
    // more. Timed waits still take their frames.
    Search,
  };
  // Press and release on the free point, then frames until no item moves and no outcome is
  // on its way.
  Settled Release(Pace pace = Pace::Real);

  // Everything of the items that a release can change: parent, activity, local position,
  // targets left, carriage, poses earned. Two positions with the same item state and the
  // same angles are the same position.
  [[nodiscard]] std::string ItemState() const;
  // The same, item by item: (item name, its state).
  [[nodiscard]] std::vector<std::pair<std::string, std::string>> ItemStates() const;
  [[nodiscard]] bool IsWon() const;
  [[nodiscard]] bool IsLost() const;
  [[nodiscard]] std::vector<HintMove> HintMoves() const;
  // Whether the spin of a hint step carries no item now (the shown hint would pass it by).
  [[nodiscard]] bool SpinCarriesNothing(int spin) const;
  // The level's sky decorations (before, won and lost, shown or not) whose picture reaches
  // onto a spin's disc, as "Deco/Before over Spin1"; empty when all keep clear. One touching
  // a disc reads as lying on it, whichever is drawn first.
  [[nodiscard]] std::vector<std::string> DecorationsOverSpins() const;

  // The current frame, drawn headless: RGBA rows from the top.
  [[nodiscard]] std::vector<std::uint8_t> Render(int& width, int& height);
  [[nodiscard]] app::Runtime& GetRuntime() noexcept { return *runtime_; }

 private:
  LevelSession() = default;
  void Frame();
  [[nodiscard]] bool IsBusy() const;
  // 1 when the main character is on its way to a win, 2 to a loss, else 0.
  [[nodiscard]] int OutcomeUnderWay() const;
  // Completes the walk (or the target's flight) of the only mover that moves, if just one does.
  void CompleteLoneWalk();
  [[nodiscard]] bool FindFreePoint();

  std::unique_ptr<app::Runtime> runtime_;
  std::string dataDir_;
  // The game's error lines since the last load.
  std::vector<std::string> listError_;
  // Held so that the game's unloading of unused assets between loads keeps the level's
  // parse and pictures: every load after the first is then only an instantiation.
  std::shared_ptr<const engine::Template> pinned_;
  int levelId_ = 0;
  Level* level_ = nullptr;
  std::vector<RotateObject*> listSpin_;
  // Screen pixels, bottom-left origin: no spin, no item and no interface element there.
  engine::Vec2 freePoint_{};
};

}  // namespace spinsight::levels
