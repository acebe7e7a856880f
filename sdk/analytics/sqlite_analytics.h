#pragma once
#include <filesystem>
#include <memory>

#include "sdk/analytics/analytics.h"

namespace engine {
class Clock;
class Log;
}  // namespace engine

namespace sdk {

// Events kept in one SQLite file (the app's is "analytics.db" in the data folder); every send
// is committed before LogEvent returns. A file that cannot be opened is set aside
// (".corrupt-<unix time>") and a fresh one started, with one error line.
class SqliteAnalytics final : public Analytics {
 public:
  // An empty path keeps the events in memory only.
  SqliteAnalytics(std::filesystem::path file, engine::Log* log, const engine::Clock* clock);
  SqliteAnalytics(const SqliteAnalytics&) = delete;
  SqliteAnalytics& operator=(const SqliteAnalytics&) = delete;
  ~SqliteAnalytics() override;

  void LogEvent(std::string_view name,
                const std::vector<AnalyticsParameter>& listParameter = {}) override;
  [[nodiscard]] std::vector<AnalyticsEvent> Events(std::string_view name = {}) const override;
  [[nodiscard]] bool IsPersistent() const noexcept;

 private:
  struct Database;
  std::unique_ptr<Database> db_;
  engine::Log* log_;
  const engine::Clock* clock_;
};

// The log line of one send: "Analytics event: NAME" then " name=value" per parameter.
[[nodiscard]] std::string AnalyticsLogLine(std::string_view name,
                                           const std::vector<AnalyticsParameter>& listParameter);

}  // namespace sdk
