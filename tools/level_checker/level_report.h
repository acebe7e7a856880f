#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace spinsight::levels {

// One turn of a winning line, as the automation driver takes it.
struct SolutionTurn {
  std::string spin;
  // Signed shortest turn, counter-clockwise positive: 90, -90, 180, or 0 for a spin that
  // drives a neighbour and is only wiggled to bring the neighbour along.
  int degrees = 0;
  // Game time from the release until nothing moves.
  float seconds = 0;
  // The items whose place or state the turn changed, by node name.
  std::vector<std::string> listChanged;
};

// What the checker found out about one level.
struct LevelReport {
  int levelId = 0;
  // Set when the level could not be searched at all.
  std::string error;
  int spinCount = 0;
  bool isWinnable = false;
  // Fewest turns to the win, -1 when there is none.
  int fewestTurns = -1;
  // The par the level carries for its stars: it must be its fewest turns.
  int storedPar = 0;
  int positions = 0;
  int winPositions = 0;
  int losePositions = 0;
  // Positions that are neither won nor lost and from which no win can be reached.
  int deadEnds = 0;
  // Dead ends from which not even a loss can be reached: the player can only start again.
  int stuck = 0;
  bool isTapWin = false;
  bool isTapLose = false;
  // A bare tap sets something moving (without deciding the level).
  bool isTapMove = false;
  int hintSteps = 0;
  bool isHintWin = false;
  // Why following the hint does not win, or what is odd about it.
  std::string hintNote;
  // The sky decorations that reach onto a spin, as "Deco/Before over Spin1; ...".
  std::string decoNote;
  std::vector<SolutionTurn> solution;
  double seconds = 0;

  [[nodiscard]] bool IsParWrong() const noexcept { return isWinnable && storedPar != fewestTurns; }

  // Not winnable, won by a bare tap, a hint that does not lead to the win, a decoration over
  // a spin, or a par that is not the fewest turns.
  [[nodiscard]] bool IsFailing() const noexcept {
    return !error.empty() || !isWinnable || isTapWin || !isHintWin || !decoNote.empty() ||
           IsParWrong();
  }
};

[[nodiscard]] nlohmann::json ToJson(const LevelReport& report);
[[nodiscard]] LevelReport ReportFromJson(const nlohmann::json& json);

// The table of all reports, plain for a terminal or as Markdown.
[[nodiscard]] std::string FormatTable(const std::vector<LevelReport>& reports, bool isMarkdown);
// The winning line as an automation script: each turn followed by a wait for it to play out.
[[nodiscard]] std::string FormatSolution(const LevelReport& report);

}  // namespace spinsight::levels
