#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// Hands a web address to the system's opener (xdg-open), started with an argument vector,
// never through a shell. Only http(s) addresses are opened; anything else is refused with a
// log line. Until launching is switched on (the windowed app does), an address is only
// logged, so headless runs and tests never start a browser. One per World.
class LinkOpener {
 public:
  // True when the address was handed on (or, without launching, would have been).
  bool Open(std::string_view url, Log* log);
  void SetLaunching(bool isLaunching);
  [[nodiscard]] bool IsLaunching() const;
  [[nodiscard]] static bool IsOpenable(std::string_view url);

  // Every address handed on since the last clear (for tests and automation).
  [[nodiscard]] std::vector<std::string> History() const;
  void ClearHistory();

 private:
  mutable std::mutex mutex_;
  bool isLaunching_ = false;
  std::vector<std::string> history_;
};

}  // namespace engine
