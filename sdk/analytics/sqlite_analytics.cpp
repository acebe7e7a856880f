#include "sdk/analytics/sqlite_analytics.h"

#include <sqlite3.h>

#include <charconv>
#include <ctime>
#include <system_error>

#include "engine/platform/log.h"
#include "engine/platform/sqlite_file.h"
#include "engine/time/clock.h"

namespace sdk {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
    "game_time REAL NOT NULL, unix_time INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS parameters (event_id INTEGER NOT NULL, position INTEGER NOT NULL, "
    "name TEXT NOT NULL, text_value TEXT, number_value REAL, PRIMARY KEY (event_id, position));";

std::string Number(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

using engine::sqlite_file::BindText;

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  return std::string(engine::sqlite_file::ColumnText(stmt, column));
}

}  // namespace

std::string AnalyticsLogLine(std::string_view name,
                             const std::vector<AnalyticsParameter>& listParameter) {
  std::string line = "Analytics event: " + std::string(name);
  for (const auto& p : listParameter) {
    line += ' ';
    line += p.name;
    line += '=';
    if (const auto* text = std::get_if<std::string>(&p.value))
      line += *text;
    else
      line += Number(std::get<double>(p.value));
  }
  return line;
}

struct SqliteAnalytics::Database {
  sqlite3* handle = nullptr;
  sqlite3_stmt* insertEvent = nullptr;
  sqlite3_stmt* insertParameter = nullptr;
  bool isPersistent = false;

  ~Database() { Close(); }

  void Close() {
    sqlite3_finalize(insertEvent);
    sqlite3_finalize(insertParameter);
    insertEvent = insertParameter = nullptr;
    engine::sqlite_file::Close(handle);
  }

  bool Exec(const char* sql, std::string& why) {
    char* message = nullptr;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    why = message ? message : sqlite3_errmsg(handle);
    sqlite3_free(message);
    return false;
  }

  bool Open(const std::string& path, bool isFile, std::string& why) {
    namespace sqlite_file = engine::sqlite_file;
    if (isFile) {
      if (!sqlite_file::OpenChecked(path, handle, why) ||
          !sqlite_file::UseDurableJournal(handle, "analytics", nullptr, why))
        return false;
    } else if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr) != SQLITE_OK) {
      why = handle ? sqlite3_errmsg(handle) : "out of memory";
      return false;
    }
    if (!Exec(kSchema, why)) return false;
    isPersistent = isFile;
    return sqlite_file::PrepareKept(
               handle, "INSERT INTO events (name, game_time, unix_time) VALUES (?1, ?2, ?3)",
               insertEvent, why) &&
           sqlite_file::PrepareKept(handle,
                                    "INSERT INTO parameters (event_id, position, name, "
                                    "text_value, number_value) VALUES (?1, ?2, ?3, ?4, ?5)",
                                    insertParameter, why);
  }
};

SqliteAnalytics::SqliteAnalytics(fs::path file, engine::Log* log, const engine::Clock* clock)
    : db_(std::make_unique<Database>()), log_(log), clock_(clock) {
  std::string why;
  if (!file.empty()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (db_->Open(file.string(), true, why)) return;
    if (engine::sqlite_file::IsHeldElsewhere(db_->handle)) {
      // Another process holding the file is no sign of damage: leave the file alone.
      db_->Close();
      if (log_) log_->Error("analytics: the event store is in use by another process (" + why +
                            "); events are kept in memory only");
    } else {
      // Renamed while still open: closing would delete the journal files by name.
      const fs::path aside = engine::sqlite_file::SetAside(file);
      db_->Close();
      if (log_) log_->Error("analytics: the event store could not be opened (" + why +
                            "); set aside as " + aside.filename().string());
      if (db_->Open(file.string(), true, why)) return;
      db_->Close();
      if (log_) log_->Error("analytics: events are kept in memory only (" + why + ")");
    }
  }
  if (!db_->Open(":memory:", false, why) && log_)
    log_->Error("analytics: cannot keep events (" + why + ")");
}

SqliteAnalytics::~SqliteAnalytics() = default;

bool SqliteAnalytics::IsPersistent() const noexcept { return db_->isPersistent; }

void SqliteAnalytics::LogEvent(std::string_view name,
                               const std::vector<AnalyticsParameter>& listParameter) {
  if (log_) log_->Info(AnalyticsLogLine(name, listParameter));
  if (!db_->insertEvent) return;
  std::string why;
  if (!db_->Exec("BEGIN IMMEDIATE", why)) {
    if (log_) log_->Error("analytics: event not stored (" + why + ")");
    return;
  }
  bool isOk = true;
  sqlite3_stmt* ev = db_->insertEvent;
  BindText(ev, 1, name);
  sqlite3_bind_double(ev, 2, clock_ ? clock_->TimeExact() : 0.0);
  sqlite3_bind_int64(ev, 3, static_cast<sqlite3_int64>(std::time(nullptr)));
  isOk = sqlite3_step(ev) == SQLITE_DONE;
  sqlite3_reset(ev);
  sqlite3_clear_bindings(ev);
  const sqlite3_int64 id = sqlite3_last_insert_rowid(db_->handle);
  int position = 0;
  for (const auto& p : listParameter) {
    if (!isOk) break;
    sqlite3_stmt* st = db_->insertParameter;
    sqlite3_bind_int64(st, 1, id);
    sqlite3_bind_int(st, 2, position++);
    BindText(st, 3, p.name);
    if (const auto* text = std::get_if<std::string>(&p.value)) {
      BindText(st, 4, *text);
      sqlite3_bind_null(st, 5);
    } else {
      sqlite3_bind_null(st, 4);
      sqlite3_bind_double(st, 5, std::get<double>(p.value));
    }
    isOk = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  if (isOk && db_->Exec("COMMIT", why)) return;
  if (why.empty()) why = sqlite3_errmsg(db_->handle);
  std::string ignored;
  db_->Exec("ROLLBACK", ignored);
  if (log_) log_->Error("analytics: event not stored (" + why + ")");
}

std::vector<AnalyticsEvent> SqliteAnalytics::Events(std::string_view name) const {
  std::vector<AnalyticsEvent> out;
  if (!db_->handle) return out;
  const char* sql =
      "SELECT e.id, e.name, e.game_time, p.name, p.text_value, p.number_value, "
      "p.text_value IS NULL FROM events e LEFT JOIN parameters p ON p.event_id = e.id "
      "WHERE ?1 = '' OR e.name = ?1 ORDER BY e.id, p.position";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_->handle, sql, -1, &st, nullptr) != SQLITE_OK) {
    if (log_) log_->Error(std::string("analytics: cannot read events (") +
                          sqlite3_errmsg(db_->handle) + ")");
    return out;
  }
  BindText(st, 1, name);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::int64_t id = sqlite3_column_int64(st, 0);
    if (out.empty() || out.back().id != id) {
      AnalyticsEvent event;
      event.id = id;
      event.name = ColumnText(st, 1);
      event.gameTime = sqlite3_column_double(st, 2);
      out.push_back(std::move(event));
    }
    if (sqlite3_column_type(st, 3) == SQLITE_NULL) continue;
    std::string paramName = ColumnText(st, 3);
    if (sqlite3_column_int(st, 6))
      out.back().listParameter.emplace_back(std::move(paramName), sqlite3_column_double(st, 5));
    else
      out.back().listParameter.emplace_back(std::move(paramName), ColumnText(st, 4));
  }
  sqlite3_finalize(st);
  return out;
}

}  // namespace sdk
