#pragma once
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tools/level_checker/level_report.h"

namespace spinsight::levels {

class LevelSession;

// Searches every position of a level that turns can reach. A move turns one spin to another
// quarter turn (a spin that drives a neighbour may also be wiggled in place, which brings the
// neighbour to its angle) and releases; the game then runs until nothing moves.
//
// Positions that share their item state differ only in the spins' angles, so the session
// moves between them by setting angles, and what a release does depends only on the item
// state and the angles released at. A release that changes the item state leaves the
// session in the new state; getting back replays the releases that led there from a fresh
// load.
class LevelSearch {
 public:
  explicit LevelSearch(LevelSession& session) : session_(session) {}

  [[nodiscard]] LevelReport Check(int levelId);

 private:
  enum class Outcome { None, Win, Lose };
  struct Edge {
    int child = -1;
    int spin = -1;
    int degrees = 0;
    int frames = 0;
  };
  struct Position {
    std::vector<int> angles;
    int state = -1;  // -1 for a won or lost position
    Outcome outcome = Outcome::None;
    std::vector<Edge> edges;
  };
  struct ItemStateInfo {
    std::string key;
    // The angles of each release that changed the item state, from a fresh load.
    std::vector<std::vector<int>> recipe;
    // Positions still to expand here, with the next move to try.
    std::deque<std::pair<int, int>> pending;
    // What a release at these angles led to (position, frames): it depends on nothing else,
    // so every move onto the same angles shares one release.
    std::unordered_map<std::string, std::pair<int, int>> listRelease;
  };

  void CheckTap(LevelReport& report);
  void CheckHint(LevelReport& report);
  bool Search(LevelReport& report);
  bool Restore(int state, std::string& error);
  int InternState(const std::string& key, const std::vector<std::vector<int>>& recipe);
  int InternPosition(const std::vector<int>& angles, int state, Outcome outcome,
                     const std::string& itemKey);
  void Summarise(LevelReport& report);
  // Plays the winning line once more, each release to its very end, for its timing.
  void TimeSolution(LevelReport& report);

  LevelSession& session_;
  int levelId_ = 0;
  std::vector<Position> listPosition_;
  std::vector<ItemStateInfo> listState_;
  std::unordered_map<std::string, int> positionByKey_;
  std::unordered_map<std::string, int> stateByKey_;
  // The item state the session is in now; -1 when it is somewhere else (won, lost).
  int currentState_ = -1;
  // The winning line as (spin, quarter) turns.
  std::vector<std::pair<int, int>> listSolutionMove_;
};

}  // namespace spinsight::levels
