#include "app/frame_times.h"

#include <cstdio>

namespace spinsight::app {

void FrameTimes::Record(double milliseconds, bool isLevelLoaded, int level) {
  char line[64];
  std::snprintf(line, sizeof line, "%llu %.3f %d %d\n", static_cast<unsigned long long>(++frame_),
                milliseconds, isLevelLoaded ? 1 : 0, level);
  out_ << line;
}

}  // namespace spinsight::app
