/*
 * Turns level reports into JSON, a text table or a replayable script, and reads them back from
 * JSON. ToJson and ReportFromJson are a pair that must agree on the key names, because a missing
 * key falls back to a default without an error. FormatTable builds its rows with Cell, measures
 * them and only then prints, so that the columns line up. FormatSolution stands apart and writes
 * just the winning line.
 */
#include "tools/level_checker/level_report.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

namespace spinsight::levels {

namespace {

// Slack after each turn of a replayed solution: the drag itself, and a frame or two of margin.
constexpr float kWaitMargin = 0.25f;

const char* YesNo(bool flag) { return flag ? "yes" : "no"; }

std::string Cell(const LevelReport& r, int column) {
  // A report with an error shows only its level number and the message, which takes the second
  // column; the other cells stay blank because their fields may never have been filled.
  if (!r.error.empty() && column > 0) return column == 1 ? "error: " + r.error : "";
  switch (column) {
    case 0:
      return std::to_string(r.levelId);
    case 1:
      return std::to_string(r.spinCount);
    case 2:
      return YesNo(r.isWinnable);
    case 3:
      return r.fewestTurns < 0 ? "-" : std::to_string(r.fewestTurns);
    case 4:
      return r.storedPar > 0 ? std::to_string(r.storedPar) : "-";
    case 5:
      return std::to_string(r.positions);
    case 6:
      return std::to_string(r.losePositions);
    case 7:
      return std::to_string(r.deadEnds);
    case 8:
      return std::to_string(r.stuck);
    case 9:
      return r.isTapWin ? "wins" : r.isTapLose ? "loses" : r.isTapMove ? "moves" : "-";
    case 10:
      return std::to_string(r.hintSteps) + (r.isHintWin ? " win" : " NO WIN");
    case 11:
      return r.IsFailing() ? "FAIL" : "ok";
    default:
      return {};
  }
}

// The order follows the cases of Cell, and kColumns must be the length of this list: a new column
// needs all three changed together.
constexpr const char* kHeaders[] = {"level",     "spins",     "winnable", "fewest", "par",
                                    "positions", "lost",      "dead ends", "stuck", "tap",
                                    "hint",      "verdict"};
constexpr int kColumns = 12;

}  // namespace

// The verdict is not stored: IsFailing and IsParWrong work it out again from the fields once they
// are read back.
nlohmann::json ToJson(const LevelReport& r) {
  nlohmann::json turns = nlohmann::json::array();
  for (const SolutionTurn& t : r.solution)
    turns.push_back({{"spin", t.spin}, {"degrees", t.degrees}, {"seconds", t.seconds},
                     {"changed", t.listChanged}});
  return {{"level", r.levelId},          {"error", r.error},
          {"spins", r.spinCount},        {"winnable", r.isWinnable},
          {"fewest", r.fewestTurns},     {"par", r.storedPar},
          {"positions", r.positions},
          {"wins", r.winPositions},      {"losses", r.losePositions},
          {"deadEnds", r.deadEnds},      {"stuck", r.stuck},
          {"tapWin", r.isTapWin},
          {"tapLose", r.isTapLose},      {"tapMove", r.isTapMove},
          {"hintSteps", r.hintSteps},
          {"hintWin", r.isHintWin},      {"hintNote", r.hintNote},
          {"decoNote", r.decoNote},
          {"solution", std::move(turns)}, {"seconds", r.seconds}};
}

LevelReport ReportFromJson(const nlohmann::json& j) {
  LevelReport r;
  r.levelId = j.value("level", 0);
  r.error = j.value("error", std::string());
  r.spinCount = j.value("spins", 0);
  r.isWinnable = j.value("winnable", false);
  // The default is -1, the mark for no win; a 0 would read as a win in no turns.
  r.fewestTurns = j.value("fewest", -1);
  r.storedPar = j.value("par", 0);
  r.positions = j.value("positions", 0);
  r.winPositions = j.value("wins", 0);
  r.losePositions = j.value("losses", 0);
  r.deadEnds = j.value("deadEnds", 0);
  r.stuck = j.value("stuck", 0);
  r.isTapWin = j.value("tapWin", false);
  r.isTapLose = j.value("tapLose", false);
  r.isTapMove = j.value("tapMove", false);
  r.hintSteps = j.value("hintSteps", 0);
  r.isHintWin = j.value("hintWin", false);
  r.hintNote = j.value("hintNote", std::string());
  r.decoNote = j.value("decoNote", std::string());
  r.seconds = j.value("seconds", 0.0);
  // The key must be tested first, since operator[] on a const json object needs the key to exist.
  if (j.contains("solution"))
    for (const auto& t : j["solution"])
      r.solution.push_back({t.value("spin", std::string()), t.value("degrees", 0),
                            t.value("seconds", 0.0f),
                            t.value("changed", std::vector<std::string>())});
  return r;
}

std::string FormatTable(const std::vector<LevelReport>& reports, bool isMarkdown) {
  std::vector<std::vector<std::string>> rows;
  rows.emplace_back(std::begin(kHeaders), std::end(kHeaders));
  for (const LevelReport& r : reports) {
    std::vector<std::string> row;
    for (int c = 0; c < kColumns; ++c) row.push_back(Cell(r, c));
    rows.push_back(std::move(row));
  }
  // The header row counts towards the widths too, so no padding below can come out negative.
  std::vector<std::size_t> width(kColumns, 0);
  for (const auto& row : rows)
    for (int c = 0; c < kColumns; ++c) width[c] = std::max(width[c], row[c].size());

  std::ostringstream out;
  auto line = [&](const std::vector<std::string>& row) {
    for (int c = 0; c < kColumns; ++c) {
      if (isMarkdown) out << "| ";
      out << row[c] << std::string(width[c] - row[c].size(), ' ');
      out << (isMarkdown ? " " : "  ");
    }
    out << (isMarkdown ? "|" : "") << '\n';
  };
  line(rows[0]);
  if (isMarkdown) {
    // The two extra dashes stand for the space on each side of a cell.
    for (int c = 0; c < kColumns; ++c) out << "|" << std::string(width[c] + 2, '-');
    out << "|\n";
  }
  for (std::size_t i = 1; i < rows.size(); ++i) line(rows[i]);
  for (const LevelReport& r : reports) {
    // The leading newline sets a blank line before each bullet, which keeps the first one from
    // being read as another row of the Markdown table.
    const char* bullet = isMarkdown ? "\n- " : "";
    if (!r.hintNote.empty()) out << bullet << "level " << r.levelId << " hint: " << r.hintNote << '\n';
    if (!r.decoNote.empty())
      out << bullet << "level " << r.levelId << " decoration: " << r.decoNote << '\n';
    if (r.IsParWrong())
      out << bullet << "level " << r.levelId << " par: " << r.storedPar << " stored, "
          << r.fewestTurns << " is the fewest\n";
  }
  return out.str();
}

std::string FormatSolution(const LevelReport& r) {
  std::ostringstream out;
  out << "# level " << r.levelId << ": " << r.solution.size()
      << (r.solution.size() == 1 ? " turn\n" : " turns\n");
  for (const SolutionTurn& t : r.solution) {
    char wait[32];
    // Rounds up to the next twentieth of a second, so the wait is never shorter than the turn plus
    // its margin: 1.02 s becomes 1.27, then 25.4 twentieths, then 26, written as 1.30.
    std::snprintf(wait, sizeof wait, "%.2f", std::ceil((t.seconds + kWaitMargin) * 20.0f) / 20.0f);
    out << "turn " << t.spin << ' ' << t.degrees << '\n' << "wait " << wait << '\n';
  }
  return out.str();
}

}  // namespace spinsight::levels
