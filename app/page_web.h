#pragma once
#include <ostream>
#include <streambuf>
#include <string>

namespace spinsight::app {

// The game's side of web/main.js: what the page is told.
namespace page {

// One dump line: the console and the page's list of dumps.
void Dump(const std::string& line);
// The first frame of the player's game is on the screen.
void FirstFrame();
// The program ended (a script's end, or a start that failed) with this exit code.
void Exited(int code);

}  // namespace page

// An output stream whose every line becomes one page::Dump.
class DumpStream : public std::ostream {
 public:
  DumpStream();

 private:
  class Buffer : public std::streambuf {
   protected:
    int_type overflow(int_type c) override;

   private:
    std::string line_;
  };
  Buffer buffer_;
};

}  // namespace spinsight::app
