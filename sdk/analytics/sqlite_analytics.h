#pragma once
#include <filesystem>
#include <memory>

#include "sdk/analytics/analytics.h"

struct sqlite3;

namespace engine {
class Clock;
class Log;
}  // namespace engine

namespace sdk {

// Events kept in one SQLite file (the app's is "analytics.db" in the data folder), committed in
// order on a thread of the store's own (in the browser: once a frame, on the main thread) so
// that a send never waits on the disk; an event counts as stored once Flush has returned true
// (shutdown flushes). A damaged file is set
// aside (".corrupt-<unix time>") and a fresh one started; a file that cannot be opened for
// another reason (busy, full disk, read-only) is kept and the session's events stay in
// memory. Either way with one error line.
class SqliteAnalytics final : public Analytics {
 public:
  // An empty path keeps the events in memory only.
  SqliteAnalytics(std::filesystem::path file, engine::Log* log, const engine::Clock* clock);
  SqliteAnalytics(const SqliteAnalytics&) = delete;
  SqliteAnalytics& operator=(const SqliteAnalytics&) = delete;
  ~SqliteAnalytics() override;

  void LogEvent(std::string_view name,
                const std::vector<AnalyticsParameter>& listParameter = {}) override;
  // Waits for the events still being written first.
  [[nodiscard]] std::vector<AnalyticsEvent> Events(std::string_view name = {}) const override;
  // Waits for every event so far to be committed (one try): true when all are on disk.
  bool Flush();
  [[nodiscard]] bool IsPersistent() const noexcept;

 private:
  struct Database;
  void OpenFile(const std::filesystem::path& file);
  void ReadEvents(sqlite3* handle, std::string_view name,
                  std::vector<AnalyticsEvent>& out) const;
  std::unique_ptr<Database> db_;
  engine::Log* log_;
  const engine::Clock* clock_;
};

// The log line of one send: "Analytics event: NAME" then " name=value" per parameter.
[[nodiscard]] std::string AnalyticsLogLine(std::string_view name,
                                           const std::vector<AnalyticsParameter>& listParameter);

}  // namespace sdk
