#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace spinsight::app {

struct Options {
  bool headless = false;
  bool sound = false;  // headless with the sound device, paced to it
  bool help = false;
  bool version = false;
  std::string dataDir;        // empty: the per-user data folder
  std::string scriptPath;     // "-" = standard input
  std::string frameTimesPath;  // --frame-times FILE: each frame's time, unpaced
  std::optional<unsigned> seed;
  // --size WxH: the screen (a window's first size); 0 keeps 720 × 1280.
  int width = 0;
  int height = 0;
  std::vector<std::pair<std::string, std::string>> settings;  // --setting KEY=VALUE
  std::vector<std::pair<std::string, std::string>> prefs;     // --pref KEY=VALUE
  std::string programPath;    // argv[0]
};

struct OptionsResult {
  Options options;
  std::optional<std::string> error;
};

[[nodiscard]] OptionsResult ParseOptions(const std::vector<std::string>& args);
[[nodiscard]] std::string UsageText();

}  // namespace spinsight::app
