#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The platform log: ordinary and error lines, to standard error and to any added sinks
// (the log file in the data folder, the automation dump). Safe to call from any thread.
class Log {
 public:
  enum class Level { Info, Error };
  using Sink = std::function<void(Level, std::string_view line)>;

  Log() = default;
  explicit Log(bool toStderr) : toStderr_(toStderr) {}

  void Info(std::string_view line) { Write(Level::Info, line); }
  void Error(std::string_view line) { Write(Level::Error, line); }
  void Write(Level level, std::string_view line);
  // Returns an id for RemoveSink.
  int AddSink(Sink sink);
  void RemoveSink(int id);
  // Appends every line to `file` (the app uses "spinsight.log" in the data folder), one
  // flushed line each, stamped with the local time, error lines marked "ERROR:". Returns the
  // sink id, or 0 when the file cannot be opened (logged to the other outputs).
  // A line that would take the file past `maxBytes` first moves it to "<file>.1" (replacing
  // the one there) and starts it afresh, so the two files hold at most twice that.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 20;
  int AddFileSink(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxFileBytes);
  void SetStderr(bool on) { toStderr_ = on; }

 private:
  std::mutex mutex_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextId_ = 1;
  bool toStderr_ = true;
};

}  // namespace engine
