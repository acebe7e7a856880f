#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spinsight::app {

// One parsed line of an automation script. Coordinates are screen pixels from the top-left.
struct ScriptCommand {
  enum class Kind { Wait, Frames, Press, Move, Release, Tap, Drag, Click, Turn, Key, Pad, Dump, Screenshot, Set, Resize, Quit };
  Kind kind = Kind::Wait;
  int line = 0;
  std::vector<float> numbers;  // in the order they appear
  std::string text;            // PATH, SPIN, FILE, NAME or BUTTON (KEY without its Shift+)
  std::string value;           // VALUE of `set`
  bool isShift = false;        // `key Shift+NAME`
};

// The longest time one command may take, in game seconds: a script is a test run, and a
// longer time would only hang it (or, as a frame count, overflow).
inline constexpr float kMaxScriptSeconds = 600;
// The most frames one `frames` line runs: the time limit's at 60 frames a second.
inline constexpr int kMaxScriptFrames = 36000;

struct ScriptParseResult {
  std::vector<ScriptCommand> commands;
  std::optional<std::string> error;  // "line N: ..." for the first bad line
};

// Parses a whole script; stops at the first bad line.
[[nodiscard]] ScriptParseResult ParseScript(std::string_view source);

}  // namespace spinsight::app
