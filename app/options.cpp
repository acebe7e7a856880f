/*
 * Turns the argument list into an Options value, or into an error message at the first argument
 * that does not fit. The parser goes through the list once, left to right, and an option with a
 * value takes the argument after it. A single-value option given twice keeps the last value, while
 * --setting and --pref add to their lists in order. Options are not checked against each other,
 * and no file is opened.
 */
#include "app/options.h"

#include <charconv>

namespace spinsight::app {

namespace {

// Splits at the first '=', so the value may hold more of them: "a=b=c" gives "a" and "b=c". The
// value may be empty ("a=" is accepted), but the key may not ("=b" is refused).
std::optional<std::pair<std::string, std::string>> SplitAssignment(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) return std::nullopt;
  return std::make_pair(text.substr(0, eq), text.substr(eq + 1));
}

// "WxH" with both sides from 1 to kMaxSide pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
  constexpr int kMaxSide = 8192;
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [pw, ew] = std::from_chars(begin, begin + x, width);
  auto [ph, eh] = std::from_chars(begin + x + 1, end, height);
  // Both numbers must use up their whole side: "720x1280" passes, while "720px1280" stops at the p
  // and "720x" has no height. The error codes also catch numbers too large for an int.
  return ew == std::errc() && eh == std::errc() && pw == begin + x && ph == end && width >= 1 &&
         height >= 1 && width <= kMaxSide && height <= kMaxSide;
}

}  // namespace

std::string UsageText() {
  return "usage: spinsight [options]\n"
         "  --headless            no window and no sound card, simulated clock, 720x1280\n"
         "  --size WxH            the screen's size in pixels (default 720x1280; a window\n"
         "                        starts at that shape and follows its own size after)\n"
         "  --sound               with --headless: sound on SDL's audio driver anyway, the\n"
         "                        clock kept to what it has mixed (SDL_AUDIODRIVER=disk records it)\n"
         "  --data-dir DIR        folder for preferences, log and downloads\n"
         "  --script FILE         run an automation script ('-' reads standard input)\n"
         "  --frame-times FILE    write each frame's milliseconds there; every frame is\n"
         "                        presented (drawn where it changed), not paced (for the benchmark)\n"
         "  --seed N              seed of every random draw\n"
         "  --setting KEY=VALUE   override a value of data/settings/ (repeatable)\n"
         "  --pref KEY=VALUE      write a preference before the game starts (repeatable)\n"
         "  --help                this text\n"
         "  --version             the version\n";
}

OptionsResult ParseOptions(const std::vector<std::string>& args) {
  OptionsResult r;
  Options& o = r.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so `--script --help` makes "--help" the
    // script's path. Moving `i` keeps the loop from reading the value as an option. `a` was bound
    // before the move and still names the option in later messages.
    auto value = [&](const char* what) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        r.error = a + " needs " + what;
        return std::nullopt;
      }
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--sound") {
      o.sound = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      auto v = value("a folder");
      if (!v) return r;
      o.dataDir = *v;
    } else if (a == "--script") {
      auto v = value("a file (or -)");
      if (!v) return r;
      o.scriptPath = *v;
    } else if (a == "--frame-times") {
      auto v = value("a file");
      if (!v) return r;
      o.frameTimesPath = *v;
    } else if (a == "--size") {
      auto v = value("WxH");
      if (!v) return r;
      if (!ParseSize(*v, o.width, o.height)) {
        r.error = "--size needs WIDTHxHEIGHT in pixels (1 to 8192 each), not '" + *v + "'";
        return r;
      }
    } else if (a == "--seed") {
      auto v = value("a number");
      if (!v) return r;
      unsigned seed = 0;
      auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
      // "12abc" stops early, "-1" does not parse as unsigned, and a number too large sets `ec`;
      // all three are refused.
      if (ec != std::errc() || p != v->data() + v->size()) {
        r.error = "--seed needs a non-negative whole number, not '" + *v + "'";
        return r;
      }
      o.seed = seed;
    } else if (a == "--setting" || a == "--pref") {
      auto v = value("KEY=VALUE");
      if (!v) return r;
      auto kv = SplitAssignment(*v);
      if (!kv) {
        r.error = a + " needs KEY=VALUE, not '" + *v + "'";
        return r;
      }
      (a == "--setting" ? o.settings : o.prefs).push_back(*kv);
    } else {
      // A bare word lands here too, and so does "--size=720x1280", since a value must be an
      // argument of its own.
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  return r;
}

}  // namespace spinsight::app
