#pragma once
#include <string>
#include <vector>

#include "tools/level_checker/level_report.h"

namespace spinsight::levels {

// Checks levels on worker threads, each with a game of its own: one World and one session per
// thread (the game's singletons are per thread), so nothing is shared but the level queue.
class WorkerPool {
 public:
  // The reports in the order of `listLevel`; `jobs` ≤ 1 checks on this thread.
  // `dataRoot` as for LevelSession::Create.
  [[nodiscard]] static std::vector<LevelReport> CheckAll(const std::vector<int>& listLevel,
                                                         int jobs, const std::string& dataRoot);
  // Checks `listLevel` here, one session for all.
  [[nodiscard]] static std::vector<LevelReport> CheckHere(const std::vector<int>& listLevel,
                                                          const std::string& dataRoot);
  // The cores this process may run on (its affinity mask, which taskset narrows); at least 1.
  [[nodiscard]] static int UsableCores();
};

}  // namespace spinsight::levels
