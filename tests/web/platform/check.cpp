// The platform pieces of the browser build on their own: the preferences store on /persist
// (IndexedDB) and HTTP through fetch, against the test's server (tests/web/test_platform.py).
// Prints one "check:" line per outcome, then "check: done".
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "engine/platform/http_client.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs_store.h"
#include "engine/platform/sqlite_file_writer.h"

namespace {

engine::HttpClient* http = nullptr;
int pending = 0;
int frames = 0;

void Frame() {
  ++frames;
  http->Poll();
  engine::sqlite_file::Writer::ReportEach();
  // A few frames at least, so the store's commit (at a frame's end) has run; the test waits
  // for its copy to IndexedDB itself.
  if (pending == 0 && frames > 5) {
    std::printf("check: done\n");
    emscripten_cancel_main_loop();
  }
}

void Get(const std::string& name, const std::string& url, engine::HttpOptions options = {}) {
  ++pending;
  http->Get(
      url,
      [name](const engine::HttpResponse& r) {
        std::printf("check: http %s error=%s status=%ld bytes=%zu url=%s text=%s\n",
                    name.c_str(), std::string(engine::HttpErrorName(r.error)).c_str(), r.status,
                    r.body.size(), r.url.c_str(), r.errorText.c_str());
        --pending;
      },
      options);
}

// The page's own server.
std::string Origin() {
  return "http://127.0.0.1:" + std::to_string(EM_ASM_INT({ return Number(location.port); }));
}

}  // namespace

int main() {
  static engine::Log log(true);
  static engine::PrefsStore prefs("/persist/prefs.db", &log);
  const int runs = prefs.GetInt("runs");
  std::printf("check: prefs runs=%d\n", runs);
  prefs.SetInt("runs", runs + 1);

  static engine::HttpClient client(&log);
  http = &client;
  if (EM_ASM_INT({ return location.search.indexOf("http") >= 0; })) {
    const std::string at = Origin();
    Get("ok", at + "/ok.txt");
    Get("missing", at + "/missing");
    Get("redirect", at + "/redirect");
    engine::HttpOptions small;
    small.maxBytes = 1000;
    Get("too-large-declared", at + "/big.bin", small);
    Get("too-large-chunked", at + "/chunked", small);
    engine::HttpOptions quick;
    quick.totalTimeoutSeconds = 1;
    Get("timeout-total", at + "/slow", quick);
    engine::HttpOptions slow;
    slow.lowSpeedSeconds = 2;
    Get("timeout-low-speed", at + "/slow", slow);
    Get("not-http", "ftp://127.0.0.1/ok.txt");
    Get("refused", "http://127.0.0.1:1/");
    Get("no-such-name", "http://no-such-name.invalid/");
  }
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
