/*
 * Formats each frame's timing as one line of text and writes it to the open file, numbering frames
 * from 1.
 */
#include "app/frame_times.h"

#include <cstdio>

namespace spinsight::app {

void FrameTimes::Record(double milliseconds, bool isLevelLoaded, int level, long long pixels) {
  char line[96];
  std::snprintf(line, sizeof line, "%llu %.3f %d %d %lld\n", static_cast<unsigned long long>(++frame_),
                milliseconds, isLevelLoaded ? 1 : 0, level, pixels);
  out_ << line;
}

}  // namespace spinsight::app
