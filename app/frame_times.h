#pragma once
#include <cstdint>
#include <fstream>
#include <string>

namespace spinsight::app {

// --frame-times FILE: one line per frame, "frame milliseconds loaded level pixels", where loaded
// is 1 when a level was loaded in that frame, level is the one played last (0 before the first)
// and pixels how many screen pixels the frame drew again (0: it looked the same). The benchmark
// reads it to report level loads apart, drawn frames apart and where slow frames are.
class FrameTimes {
 public:
  explicit FrameTimes(const std::string& path) : out_(path) {}
  [[nodiscard]] bool IsOpen() const { return out_.is_open(); }
  void Record(double milliseconds, bool isLevelLoaded, int level, long long pixels);

 private:
  std::ofstream out_;
  std::uint64_t frame_ = 0;
};

}  // namespace spinsight::app
