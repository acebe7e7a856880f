#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/level_checker/level_report.h"

namespace spinsight::levels {

// Checks levels in separate processes, one game each: the game's singletons are per
// process, so threads could not share one. Each worker makes its own session.
class WorkerPool {
 public:
  // The reports in the order of `listLevel`; `jobs` ≤ 1 checks in this process.
  // `dataRoot` as for LevelSession::Create.
  [[nodiscard]] static std::vector<LevelReport> CheckAll(const std::vector<int>& listLevel,
                                                         int jobs, const std::string& dataRoot);
  // Checks `listLevel` here, one session for all.
  [[nodiscard]] static std::vector<LevelReport> CheckHere(const std::vector<int>& listLevel,
                                                          const std::string& dataRoot);
};

}  // namespace spinsight::levels
