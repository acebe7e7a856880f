// The browser's program: the page (web/main.js) starts it with its arguments, and the
// browser's animation frames drive it from then on. main() returns at once; nothing here may
// wait or loop, so each frame hands control back to the page.
#include <emscripten.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/launch.h"
#include "app/page_web.h"
#include "engine/platform/automation.h"
#include "engine/platform/http_client.h"
#include "engine/world/world.h"

using namespace spinsight::app;

namespace {

// IndexedDB behind it (web/storage.js mounts it and syncs it), so progress outlives the page.
constexpr const char* kPersistFolder = "/persist";
// A script runs on the simulated clock, many frames to an animation frame, for this long.
constexpr double kScriptSliceMs = 12;

class BrowserApp {
 public:
  // False when the game did not start (the page has been told why).
  bool Start(std::vector<std::string> args) {
    Stop();
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end())
      args.insert(args.begin(), {"--data-dir", kPersistFolder});
    launch_ = std::make_unique<Launch>();
    if (auto code = StartFromCommandLine(args, "spinsight", *launch_, std::cout, std::cerr, dumps_, true)) {
      launch_.reset();
      page::Exited(*code);
      return false;
    }
    isScript_ = !launch_->options.scriptPath.empty();
    isFirstFrameShown_ = false;
    if (isScript_) {
      // An answer must land on the frame after its request, as it does on the desktop, but
      // the page cannot wait inside a frame: the loop holds the next frame back instead.
      launch_->runtime->GetWorld().SetFinishingTransfers(false);
      launch_->driver->Begin(std::move(launch_->listCommand));
    }
    emscripten_set_main_loop_arg(&BrowserApp::OnAnimationFrame, this, 0, 0);
    return true;
  }

  // A dump of the game now, as a script's `dump` writes it; false when nothing runs.
  bool Dump() {
    if (!launch_) return false;
    launch_->driver->Dump();
    return true;
  }

  // An automation control (`set NAME VALUE`); the reason when it is refused.
  std::string Set(const std::string& name, const std::string& value) {
    if (!launch_) return "the game is not running";
    std::string error;
    return launch_->runtime->GetWorld().GetAutomation().RunControl(name, value, error) ? "" : error;
  }

  // The page is hidden or shown again: the app pauses and resumes as a minimised window does.
  // A script keeps its own time and is left alone.
  void SetVisible(bool isVisible) {
    if (launch_ && !isScript_) launch_->runtime->SetPaused(!isVisible);
  }

 private:
  static void OnAnimationFrame(void* self) { static_cast<BrowserApp*>(self)->Frame(); }

  void Frame() {
    if (!launch_) return;
    if (isScript_) {
      RunScriptSlice();
      return;
    }
    launch_->runtime->Frame();
    if (!isFirstFrameShown_ && launch_->runtime->GetWorld().PresentCount() > 0) {
      isFirstFrameShown_ = true;
      page::FirstFrame();
    }
    if (launch_->runtime->QuitRequested()) Finish(0);
  }

  void RunScriptSlice() {
    const double start = emscripten_get_now();
    do {
      if (launch_->runtime->GetWorld().GetHttp().IsInFlight()) return;
      if (!launch_->driver->Step()) {
        Finish(launch_->driver->ExitCode());
        return;
      }
    } while (emscripten_get_now() - start < kScriptSliceMs);
  }

  // As the desktop program's exit: the game is shut down (its stores closed) first.
  void Finish(int code) {
    Stop();
    page::Exited(code);
  }

  void Stop() {
    if (!launch_) return;
    emscripten_cancel_main_loop();
    launch_.reset();
  }

  DumpStream dumps_;
  std::unique_ptr<Launch> launch_;
  bool isScript_ = false;
  bool isFirstFrameShown_ = false;
};

BrowserApp& App() {
  static BrowserApp* app = new BrowserApp();  // lives as long as the page
  return *app;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

extern "C" {

// The page's calls (web/main.js).
EMSCRIPTEN_KEEPALIVE void spinsight_set_visible(int isVisible) { App().SetVisible(isVisible != 0); }
// Starts the game over with a new command line, one argument a line.
EMSCRIPTEN_KEEPALIVE int spinsight_restart(const char* argumentLines) {
  return App().Start(SplitLines(argumentLines)) ? 1 : 0;
}
// One dump line to the page's dumps; 0 when nothing runs.
EMSCRIPTEN_KEEPALIVE int spinsight_dump() { return App().Dump() ? 1 : 0; }
// Runs `set NAME VALUE`: empty, or why it was refused (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* spinsight_set(const char* name, const char* value) {
  static std::string answer;
  answer = App().Set(name, value);
  return answer.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  App().Start(std::vector<std::string>(argv + 1, argv + argc));
  return 0;
}
