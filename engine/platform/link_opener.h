#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// Hands a web address to the system's opener (xdg-open), started with an argument vector,
// never through a shell. Only http(s) addresses are opened; anything else is refused with a
// log line. Until launching is switched on (the windowed app does), an address is only
// logged, so headless runs and tests never start a browser.
class LinkOpener {
 public:
  LinkOpener() = delete;

  // True when the address was handed on (or, without launching, would have been).
  static bool Open(std::string_view url, Log* log);
  static void SetLaunching(bool isLaunching);
  [[nodiscard]] static bool IsLaunching();
  [[nodiscard]] static bool IsOpenable(std::string_view url);

  // Every address handed on since the last clear (for tests and automation).
  [[nodiscard]] static std::vector<std::string> History();
  static void ClearHistory();
};

}  // namespace engine
