/*
 * Turns an automation script's text into a list of commands and checks it without running
 * anything. ParseScript cuts the text into lines, and ParseLine splits each into words, finds the
 * first in the table of shapes and reads the rest as that row says. The first bad line ends the
 * parse with its number and the reason. Names of keys and gamepad buttons are checked here too,
 * but click paths and `set` names are only copied.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <map>

#include "engine/core/number_text.h"
#include "engine/input/input.h"

namespace spinsight::app {

namespace {

// The words are views into the script's text, not copies, so they must not outlive it. A carriage
// return counts as a blank, so files with CRLF line ends parse as well.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Blanks at the end of a line leave an empty word, which is dropped here.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<float> ParseNumber(std::string_view word) {
  float value = 0;
  // NaN has to be refused here: it compares false with both time limits in ParseLine and would
  // pass them.
  if (!engine::ParseFloating(word, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The words a command takes, in the order they are read: the text, the value, then the numbers.
// `turn wheel 90 2` gives the text "wheel" and the numbers 90 and 2.
struct Shape {
  ScriptCommand::Kind kind;
  int numbers;          // required numbers
  int optionalNumbers;  // numbers that may follow
  bool leadingText;     // a word before the numbers
  bool trailingValue;   // one more word after the text (set NAME VALUE)
  const char* usage;
};

const std::map<std::string_view, Shape>& Shapes() {
  using K = ScriptCommand::Kind;
  static const std::map<std::string_view, Shape> shapes = {
      {"wait", {K::Wait, 1, 0, false, false, "wait SECONDS"}},
      {"frames", {K::Frames, 1, 0, false, false, "frames COUNT"}},
      {"press", {K::Press, 2, 0, false, false, "press X Y"}},
      {"move", {K::Move, 2, 0, false, false, "move X Y"}},
      {"release", {K::Release, 2, 0, false, false, "release X Y"}},
      {"tap", {K::Tap, 2, 0, false, false, "tap X Y"}},
      {"drag", {K::Drag, 5, 0, false, false, "drag X1 Y1 X2 Y2 SECONDS"}},
      {"click", {K::Click, 0, 0, true, false, "click PATH"}},
      {"turn", {K::Turn, 1, 1, true, false, "turn SPIN DEGREES [SECONDS]"}},
      {"key", {K::Key, 0, 0, true, false, "key [Shift+]NAME"}},
      {"pad", {K::Pad, 0, 0, true, false, "pad BUTTON"}},
      {"dump", {K::Dump, 0, 0, false, false, "dump"}},
      {"screenshot", {K::Screenshot, 0, 0, true, false, "screenshot FILE"}},
      {"set", {K::Set, 0, 0, true, true, "set NAME VALUE"}},
      {"resize", {K::Resize, 2, 0, false, false, "resize W H"}},
      {"quit", {K::Quit, 0, 0, false, false, "quit"}},
  };
  return shapes;
}

// Has three answers: nothing when `out` holds a command, an empty string for a line without one,
// and otherwise the problem.
std::optional<std::string> ParseLine(std::string_view raw, int lineNo, ScriptCommand& out) {
  // A # starts a comment even inside a word, so `click a#b` has the path "a".
  const auto hash = raw.find('#');
  const std::string_view line = hash == std::string_view::npos ? raw : raw.substr(0, hash);
  const auto words = SplitWords(line);
  if (words.empty()) return std::string();  // blank: nothing to do
  const auto it = Shapes().find(words[0]);
  if (it == Shapes().end()) return "unknown command '" + std::string(words[0]) + "'";
  const Shape& shape = it->second;
  const std::string usage = std::string("expected '") + shape.usage + "'";
  std::size_t next = 1;
  out = ScriptCommand{};
  out.kind = shape.kind;
  out.line = lineNo;
  if (shape.leadingText) {
    if (next >= words.size()) return usage;
    out.text = std::string(words[next++]);
  }
  if (shape.trailingValue) {
    if (next >= words.size()) return usage;
    out.value = std::string(words[next++]);
  }
  // Words left over count as numbers, so `turn wheel 90` and `turn wheel 90 2` fit, but `turn
  // wheel` does not. A command without numbers refuses extra words, which means a file name cannot
  // contain a blank.
  const std::size_t rest = words.size() - next;
  if (rest < static_cast<std::size_t>(shape.numbers) ||
      rest > static_cast<std::size_t>(shape.numbers + shape.optionalNumbers))
    return usage;
  for (; next < words.size(); ++next) {
    const auto number = ParseNumber(words[next]);
    if (!number) return "'" + std::string(words[next]) + "' is not a number; " + usage;
    out.numbers.push_back(*number);
  }
  if (shape.kind == ScriptCommand::Kind::Key) {
    constexpr std::string_view kShift = "Shift+";
    // A bare "Shift+" has no key after it, so it is left whole and looked up as a name.
    if (out.text.size() > kShift.size() && out.text.starts_with(kShift)) {
      out.isShift = true;
      out.text.erase(0, kShift.size());
    }
    if (!engine::KeyFromName(out.text)) return "unknown key '" + out.text + "'";
  }
  if (shape.kind == ScriptCommand::Kind::Pad && !engine::PadButtonFromName(out.text))
    return "unknown gamepad button '" + out.text + "'";
  // The comparison with floor() refuses fractions such as 2.5.
  if (shape.kind == ScriptCommand::Kind::Frames &&
      (out.numbers[0] < 0 || out.numbers[0] > kMaxScriptFrames || out.numbers[0] != std::floor(out.numbers[0])))
    return "a frame count is a whole number from 0 to " + std::to_string(kMaxScriptFrames);
  // The seconds are always the last number. `turn` has them only when a second number is given, so
  // `turn wheel -90` passes: its -90 is degrees.
  const bool timed = shape.kind == ScriptCommand::Kind::Wait || shape.kind == ScriptCommand::Kind::Drag ||
                     (shape.kind == ScriptCommand::Kind::Turn && out.numbers.size() == 2);
  if (timed && out.numbers.back() < 0) return "a time cannot be negative";
  if (timed && out.numbers.back() > kMaxScriptSeconds)
    return "a time cannot be more than " + std::to_string(static_cast<int>(kMaxScriptSeconds)) +
           " seconds";
  return std::nullopt;
}

}  // namespace

ScriptParseResult ParseScript(std::string_view source) {
  ScriptParseResult result;
  int lineNo = 0;
  std::size_t pos = 0;
  // `pos` may equal the size: text that ends in a newline has one more, empty line, which is
  // skipped as blank. An empty script gives no commands and no error.
  while (pos <= source.size()) {
    const auto end = source.find('\n', pos);
    const std::string_view line =
        source.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    ++lineNo;
    ScriptCommand cmd;
    auto problem = ParseLine(line, lineNo, cmd);
    if (!problem) {
      result.commands.push_back(std::move(cmd));
    } else if (!problem->empty()) {
      // Commands from earlier lines stay in the result, so the caller must look at `error` before
      // using them.
      result.error = "line " + std::to_string(lineNo) + ": " + *problem;
      return result;
    }
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return result;
}

}  // namespace spinsight::app
