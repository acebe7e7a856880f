#include <emscripten.h>

#include "engine/platform/link_launch.h"
#include "engine/platform/log.h"

// A new tab, cut off from the game's page. The browser gives null when it blocks the tab
// (outside a player's gesture, say).
EM_JS(int, OpenInNewTab, (const char* url), {
  var tab = window.open(UTF8ToString(url), "_blank");
  if (!tab) return 0;
  tab.opener = null;
  return 1;
});

namespace engine {

bool LaunchLink(const std::string& url, Log* log) {
  if (OpenInNewTab(url.c_str())) return true;
  if (log) log->Error("link opener: the browser did not open a new tab (a pop-up blocker?)");
  return false;
}

}  // namespace engine
