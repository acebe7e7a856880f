// What one preferences write costs the frame that makes it, with the store free and with
// another process holding it. Goal: under 0.05 ms either way (the commit happens on the
// store's own thread; a held store used to cost 2 s a write).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/platform/prefs_store.h"

namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "spinsight-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  [[nodiscard]] fs::path File() const { return path_ / "prefs.db"; }

 private:
  fs::path path_;
};

void Write(benchmark::State& state, bool isHeld) {
  Folder folder;
  engine::PrefsStore prefs(folder.File());
  prefs.SetInt("BiggestPlayLevelKey", 1);
  prefs.Flush();
  sqlite3* holder = nullptr;
  if (isHeld) {
    sqlite3_open(folder.File().c_str(), &holder);
    sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  int level = 1;
  for (auto _ : state) prefs.SetInt("BiggestPlayLevelKey", ++level);
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
}

void BM_PrefsWriteFree(benchmark::State& state) { Write(state, false); }
void BM_PrefsWriteHeldElsewhere(benchmark::State& state) { Write(state, true); }

// A fixed count keeps the queue of a held store small.
BENCHMARK(BM_PrefsWriteFree)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsWriteHeldElsewhere)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
