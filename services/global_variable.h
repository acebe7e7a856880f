#pragma once

namespace spinsight {

class GlobalVariable {
 public:
  GlobalVariable() = delete;

  static constexpr float kDefaultTimerad = 30;
  // The least number of seconds between two interstitials; the remote key "adduration"
  // replaces it.
  static inline thread_local float timerad = kDefaultTimerad;
};

}  // namespace spinsight
