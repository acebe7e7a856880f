// spinsight-levels: plays every level headless, searching each one for its winning lines,
// and prints what it found. Exits 1 when a level cannot be won, is won by a bare tap, has
// a hint that does not lead to the win, or has a sky decoration reaching onto a spin.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/section_settings.h"
#include "tools/level_checker/level_atlas.h"
#include "tools/level_checker/level_report.h"
#include "tools/level_checker/level_session.h"
#include "tools/level_checker/worker_pool.h"

namespace {

using spinsight::levels::LevelReport;

// Printed to standard error when Parse refuses the command line, which also ends the run with exit
// code 2.
constexpr const char* kUsage =
    "usage: spinsight-levels [--level N]... [--markdown | --json] [--jobs N]\n"
    "       spinsight-levels --solution N\n"
    "       spinsight-levels --atlas FILE [--level N]...\n"
    "\n"
    "With no options every level is checked and the table printed.\n"
    "  --level N      check only level N (repeatable)\n"
    "  --markdown     print the table as Markdown\n"
    "  --json         print one JSON line per level\n"
    "  --jobs N       worker threads (default: one per usable core, at most one per level)\n"
    "  --data DIR     check the levels of another data folder (it must be named data)\n"
    "  --solution N   print a shortest winning line of level N as an automation script\n"
    "  --atlas FILE   write one PNG of every level's starting position\n";

// The parsed command line, where defaults stand for options not given: an empty listLevel becomes
// every level, jobs 0 becomes the usable core count, solution 0 means no solution was asked for,
// and an empty atlas path means no picture.
struct Args {
  std::vector<int> listLevel;
  bool isMarkdown = false;
  bool isJson = false;
  int jobs = 0;
  int solution = 0;
  std::string atlas;
  std::string dataRoot;
};

// Accepts only a whole decimal number from 1 to TotalLevel. The end pointer must have reached the
// terminator, so "12x" is refused; an empty text parses as 0 and fails the range check. `id` is
// written only on success.
bool ParseLevel(const char* text, int& id) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end || v < 1 || v > spinsight::SectionSettings::TotalLevel) return false;
  id = static_cast<int>(v);
  return true;
}

// Reads the arguments left to right, where a value option consumes the next argument through ++i.
// An option that lacks its value falls through to the last branch and is refused like an unknown
// one. Repeated --level options add up, while for the other value options the last one wins.
bool Parse(int argc, char** argv, Args& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--markdown") {
      args.isMarkdown = true;
    } else if (a == "--json") {
      args.isJson = true;
    } else if (a == "--level" && hasValue) {
      int id = 0;
      if (!ParseLevel(argv[++i], id)) return false;
      args.listLevel.push_back(id);
    } else if (a == "--solution" && hasValue) {
      if (!ParseLevel(argv[++i], args.solution)) return false;
    } else if (a == "--jobs" && hasValue) {
      args.jobs = std::atoi(argv[++i]);
      // atoi gives 0 for text without a leading number, so this refuses such text too and keeps 0
      // free to mean "not given".
      if (args.jobs < 1) return false;
    } else if (a == "--data" && hasValue) {
      args.dataRoot = argv[++i];
    } else if (a == "--atlas" && hasValue) {
      args.atlas = argv[++i];
    } else {
      return false;
    }
  }
  return true;
}

std::vector<int> AllLevels() {
  std::vector<int> all;
  for (int id = 1; id <= spinsight::SectionSettings::TotalLevel; ++id) all.push_back(id);
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!Parse(argc, argv, args)) {
    std::cerr << kUsage;
    return 2;
  }
  // Headless, silent, and the same on every machine.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  // The last argument, 0, keeps a driver that the environment already names. Both variables must
  // be set before a session is created, since SDL reads them when it starts.
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  // The modes are tried in a fixed order: the atlas comes before a solution, and a solution before
  // the full check.
  if (!args.atlas.empty()) {
    std::string error;
    auto session = spinsight::levels::LevelSession::Create(args.dataRoot, error);
    const std::vector<int> levels = args.listLevel.empty() ? AllLevels() : args.listLevel;
    // A null session ends the condition early, so it is never dereferenced. Create and Write share
    // `error`, and the message shows whichever of them failed.
    if (!session || !spinsight::levels::LevelAtlas::Write(*session, levels, args.atlas, error)) {
      std::cerr << "spinsight-levels: " << error << '\n';
      return 1;
    }
    std::cout << "wrote " << args.atlas << '\n';
    return 0;
  }

  if (args.solution > 0) {
    // One level needs no worker threads. The list holds exactly one id, so front() is always
    // there.
    const auto reports = spinsight::levels::WorkerPool::CheckHere({args.solution}, args.dataRoot);
    const LevelReport& r = reports.front();
    if (!r.error.empty() || !r.isWinnable) {
      std::cerr << "spinsight-levels: level " << r.levelId << " has no winning line"
                << (r.error.empty() ? "" : ": " + r.error) << '\n';
      return 1;
    }
    std::cout << spinsight::levels::FormatSolution(r);
    return 0;
  }

  if (args.listLevel.empty()) args.listLevel = AllLevels();
  const int cores = spinsight::levels::WorkerPool::UsableCores();
  // CheckAll lowers the job count to the number of levels, so 8 cores and 3 levels give 3 workers.
  const auto reports =
      spinsight::levels::WorkerPool::CheckAll(args.listLevel, args.jobs > 0 ? args.jobs : cores,
                                              args.dataRoot);
  // JSON takes precedence when --markdown is given as well.
  if (args.isJson) {
    for (const LevelReport& r : reports) std::cout << ToJson(r).dump() << '\n';
  } else {
    std::cout << spinsight::levels::FormatTable(reports, args.isMarkdown);
  }
  // Judged after everything is printed, so a failing level never cuts the output short.
  const bool isFailing = std::any_of(reports.begin(), reports.end(),
                                     [](const LevelReport& r) { return r.IsFailing(); });
  return isFailing ? 1 : 0;
}
