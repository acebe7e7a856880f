/*
 * Passes the game's messages to the page through small JavaScript functions. A DumpStream collects
 * what is written to it and sends it on line by line.
 */
#include "app/page_web.h"

#include <emscripten.h>

EM_JS(void, SpinsightPageDump, (const char* line), {
  var text = UTF8ToString(line);
  if (Module["onDump"]) Module["onDump"](text); else console.log(text);
});

EM_JS(void, SpinsightPageFirstFrame, (), {
  if (typeof performance != "undefined" && performance.mark) performance.mark("spinsight-first-frame");
  console.log("spinsight: first frame");
});

EM_JS(void, SpinsightPageExited, (int code), {
  if (Module["onExit"]) Module["onExit"](code);
});

namespace spinsight::app {

void page::Dump(const std::string& line) { SpinsightPageDump(line.c_str()); }
void page::FirstFrame() { SpinsightPageFirstFrame(); }
void page::Exited(int code) { SpinsightPageExited(code); }

DumpStream::DumpStream() : std::ostream(&buffer_) {}

// The buffer has no storage of its own, so every character written comes through here. The newline
// is dropped, and text without one waits in `line_`. An end-of-file value carries no character and
// is answered with success.
DumpStream::Buffer::int_type DumpStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (traits_type::to_char_type(c) == '\n') {
    page::Dump(line_);
    line_.clear();
  } else {
    line_.push_back(traits_type::to_char_type(c));
  }
  return c;
}

}  // namespace spinsight::app
