// The browser's side of persist.h: web/storage.js copies /persist to IndexedDB.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "engine/platform/persist.h"
#include "engine/platform/sqlite_file_writer.h"

namespace {

// clang-format off
EM_JS(void, spinsight_persist_changed, (), {
  var storage = Module["spinsightStorage"];
  if (storage) storage.changed();
});
// clang-format on

}  // namespace

void engine::PersistChanged() noexcept { spinsight_persist_changed(); }

// The page is going away: what the stores still hold is committed, so the last copy has it.
extern "C" EMSCRIPTEN_KEEPALIVE void spinsight_persist_flush() {
  engine::sqlite_file::Writer::FlushEach();
}

#endif  // __EMSCRIPTEN__
