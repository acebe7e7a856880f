/*
 * Logs each event and stores it in SQLite tables through a queued writer. An event is one row in
 * events plus one row per parameter, joined again on reading. The constructor tries the given
 * file, sets a damaged one aside and starts afresh, and otherwise falls back to a database in
 * memory. The presence of a writer marks a usable store: logging goes on without one, but nothing
 * is kept.
 */
#include "sdk/analytics/sqlite_analytics.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdint>
#include <ctime>
#include <system_error>

#include "engine/core/number_text.h"
#include "engine/platform/log.h"
#include "engine/platform/sqlite_file.h"
#include "engine/platform/sqlite_file_writer.h"
#include "engine/time/clock.h"

namespace sdk {

namespace fs = std::filesystem;
using engine::sqlite_file::Fault;

namespace {

// Existing tables are left as they are, so columns that do not match show up only when the insert
// statements are prepared. A parameter is keyed by event and position, so one event may repeat a
// name. Its value sits in one of the last two columns, with NULL in the other.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
    "game_time REAL NOT NULL, unix_time INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS parameters (event_id INTEGER NOT NULL, position INTEGER NOT NULL, "
    "name TEXT NOT NULL, text_value TEXT, number_value REAL, PRIMARY KEY (event_id, position));";

std::string Number(double value) { return engine::ShortestText(value); }

using engine::sqlite_file::BindText;

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  return std::string(engine::sqlite_file::ColumnText(stmt, column));
}

}  // namespace

// An event "shop_open" with the text parameter from = "menu" gives "Analytics event: shop_open
// from=menu".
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

// Owns the connection, the two prepared inserts and the writer that uses them.
struct SqliteAnalytics::Database {
  sqlite3* handle = nullptr;
  sqlite3_stmt* insertEvent = nullptr;
  sqlite3_stmt* insertParameter = nullptr;
  std::unique_ptr<engine::sqlite_file::Writer> writer;
  bool isPersistent = false;

  ~Database() { Close(); }

  void Close() {
    writer.reset();  // its last tries use the statements below
    // Finalizing a null statement does nothing, so this also serves after an Open that stopped
    // halfway. Clearing the pointers keeps a second Close from finalizing them again.
    sqlite3_finalize(insertEvent);
    sqlite3_finalize(insertParameter);
    insertEvent = insertParameter = nullptr;
    engine::sqlite_file::Close(handle);
  }

  bool Exec(const char* sql, std::string& why) {
    char* message = nullptr;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The text is copied before it is freed; SQLite allocated it, so sqlite3_free has to release
    // it.
    why = message ? message : sqlite3_errmsg(handle);
    sqlite3_free(message);
    return false;
  }

  // On a fault it may leave the handle or a statement open. The caller closes them before opening
  // again, or the destructor does.
  Fault Open(const std::string& path, bool isFile, std::string& why) {
    namespace sqlite_file = engine::sqlite_file;
    if (isFile) {
      if (const Fault fault = sqlite_file::OpenChecked(path, handle, why); fault != Fault::None)
        return fault;
      // A read-only file opens and even reads; it cannot keep what is sent.
      if (sqlite_file::IsReadOnly(handle)) {
        why = "read-only";
        return Fault::Unavailable;
      }
      if (!sqlite_file::UseDurableJournal(handle, "analytics", nullptr, why))
        return sqlite_file::FaultOf(handle);
    } else if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr) != SQLITE_OK) {
      // SQLite normally hands back a connection even when opening fails, so its message can be
      // read; a null handle means it could not allocate one.
      why = handle ? sqlite3_errmsg(handle) : "out of memory";
      return Fault::Unavailable;
    }
    if (!Exec(kSchema, why)) return Unfit();
    if (!sqlite_file::PrepareKept(
            handle, "INSERT INTO events (name, game_time, unix_time) VALUES (?1, ?2, ?3)",
            insertEvent, why) ||
        !sqlite_file::PrepareKept(handle,
                                  "INSERT INTO parameters (event_id, position, name, "
                                  "text_value, number_value) VALUES (?1, ?2, ?3, ?4, ?5)",
                                  insertParameter, why))
      return Unfit();
    // Set last, so that it is true only for a file whose tables and statements are all ready.
    isPersistent = isFile;
    return Fault::None;
  }

  // A statement that does not fit the file's tables: someone else's file, or ours damaged.
  Fault Unfit() const {
    // Must follow the failed call directly, since SQLite reports the latest error. The mask drops
    // the extended part of the code: 257 becomes 1, which is SQLITE_ERROR.
    if ((sqlite3_errcode(handle) & 0xff) == SQLITE_ERROR) return Fault::Damaged;
    return engine::sqlite_file::FaultOf(handle);
  }

  void StartWriter(const fs::path& file, engine::Log* log) {
    writer = std::make_unique<engine::sqlite_file::Writer>(handle, "analytics", file, log);
  }

  // On the writer's thread only.
  static int Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    // Reset makes the statement usable again but keeps its bindings, so they are cleared
    // separately. The result returned is that of the step itself.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
  }

  // Returns SQLITE_DONE when every row went in, otherwise the code of the first call that failed.
  int Insert(const std::string& name, const std::vector<AnalyticsParameter>& listParameter,
             double gameTime, std::int64_t unixTime) {
    // A text that cannot be bound (too big) fails the event instead of storing NULL.
    if (const int rc = BindText(insertEvent, 1, name); rc != SQLITE_OK)
      return Unbind(insertEvent, rc);
    sqlite3_bind_double(insertEvent, 2, gameTime);
    sqlite3_bind_int64(insertEvent, 3, static_cast<sqlite3_int64>(unixTime));
    if (const int rc = Step(insertEvent); rc != SQLITE_DONE) return rc;
    // Read before the parameters are inserted, because each of those inserts changes the last row
    // id of the connection.
    const sqlite3_int64 id = sqlite3_last_insert_rowid(handle);
    int position = 0;
    for (const auto& p : listParameter) {
      sqlite3_stmt* st = insertParameter;
      sqlite3_bind_int64(st, 1, id);
      // Counts from 0 in the order sent, and ReadEvents sorts by it to restore that order.
      sqlite3_bind_int(st, 2, position++);
      int rc = BindText(st, 3, p.name);
      if (const auto* text = std::get_if<std::string>(&p.value)) {
        if (rc == SQLITE_OK) rc = BindText(st, 4, *text);
        sqlite3_bind_null(st, 5);
      } else {
        sqlite3_bind_null(st, 4);
        sqlite3_bind_double(st, 5, std::get<double>(p.value));
      }
      // Checked once after all bindings, so a name or text that failed to bind never reaches the
      // step. Unbind clears what was already bound, leaving nothing behind for the next event.
      if (rc != SQLITE_OK) return Unbind(st, rc);
      if (rc = Step(st); rc != SQLITE_DONE) return rc;
    }
    return SQLITE_DONE;
  }

  static int Unbind(sqlite3_stmt* statement, int code) {
    sqlite3_clear_bindings(statement);
    return code;
  }
};

SqliteAnalytics::SqliteAnalytics(fs::path file, engine::Log* log, const engine::Clock* clock)
    : db_(std::make_unique<Database>()), log_(log), clock_(clock) {
  if (!file.empty()) OpenFile(file);
  // A writer here means OpenFile succeeded. With an empty path, or after a failure, the events go
  // to memory instead.
  if (db_->writer) return;
  std::string why;
  if (db_->Open(":memory:", false, why) == Fault::None)
    db_->StartWriter(":memory:", log_);
  else if (log_)
    log_->Error("analytics: cannot keep events (" + why + ")");
}

void SqliteAnalytics::OpenFile(const fs::path& file) {
  std::error_code ec;
  // The error is not examined here; if the folder is missing, opening the file fails and gives the
  // reason.
  fs::create_directories(file.parent_path(), ec);
  std::string why;
  const Fault fault = db_->Open(file.string(), true, why);
  if (fault == Fault::None) {
    db_->StartWriter(file, log_);
    return;
  }
  // Only a damaged file is moved. One that is busy or cannot be written may hold good events, so
  // it stays in place, and the close leaves the database ready for the memory fallback.
  if (fault != Fault::Damaged) {
    db_->Close();
    if (log_)
      log_->Error("analytics: " + file.string() +
                  (fault == Fault::Busy ? " is in use by another process ("
                                        : " cannot be opened to write (") +
                  why + "); it is kept as it is and events are kept in memory only");
    return;
  }
  std::string whyNot;
  // Renamed while still open: closing would delete the journal files by name.
  const auto aside = engine::sqlite_file::SetAside(file, whyNot);
  db_->Close();
  if (!aside) {
    if (log_)
      log_->Error("analytics: " + file.string() + " is damaged (" + why +
                  ") but cannot be set aside (" + whyNot +
                  "); it is kept as it is and events are kept in memory only");
    return;
  }
  if (log_)
    log_->Error("analytics: the event store could not be opened (" + why + "); set aside as " +
                aside->filename().string());
  // The old file has been renamed, so this creates a new one at the same path. There is one retry
  // only; a second fault of any kind leads to memory.
  if (db_->Open(file.string(), true, why) == Fault::None) {
    db_->StartWriter(file, log_);
    return;
  }
  db_->Close();
  if (log_) log_->Error("analytics: events are kept in memory only (" + why + ")");
}

SqliteAnalytics::~SqliteAnalytics() = default;

bool SqliteAnalytics::IsPersistent() const noexcept { return db_->isPersistent; }

// False for a store in memory, whatever is queued. The first test also guards the pointer, since a
// persistent store has its writer started right after opening.
bool SqliteAnalytics::Flush() { return db_->isPersistent && db_->writer->Flush(); }

void SqliteAnalytics::LogEvent(std::string_view name,
                               const std::vector<AnalyticsParameter>& listParameter) {
  if (log_) log_->Info(AnalyticsLogLine(name, listParameter));
  if (!db_->writer) return;
  Database* db = db_.get();
  // The write may run after this call returns, so the name and parameters are copied and both
  // times are taken now. The plain db pointer holds because Close drops the writer before the
  // statements it uses. Without a clock the game time is 0.
  db->writer->Queue({"event '" + std::string(name) + "'",
                     [db, name = std::string(name), listParameter,
                      gameTime = clock_ ? clock_->TimeExact() : 0.0,
                      unixTime = static_cast<std::int64_t>(std::time(nullptr))](sqlite3*) {
                       return db->Insert(name, listParameter, gameTime, unixTime);
                     }});
}

std::vector<AnalyticsEvent> SqliteAnalytics::Events(std::string_view name) const {
  std::vector<AnalyticsEvent> out;
  if (!db_->writer) return out;
  // Pushes queued events out first, so that those just logged can be found by the read.
  db_->writer->Flush();
  db_->writer->Read([&](sqlite3* handle) { ReadEvents(handle, name, out); });
  return out;
}

void SqliteAnalytics::ReadEvents(sqlite3* handle, std::string_view name,
                                 std::vector<AnalyticsEvent>& out) const {
  // The left join gives one row per parameter and still one row for an event without any. The sort
  // keeps the rows of an event together, which the grouping below relies on.
  const char* sql =
      "SELECT e.id, e.name, e.game_time, p.name, p.text_value, p.number_value, "
      "p.text_value IS NULL FROM events e LEFT JOIN parameters p ON p.event_id = e.id "
      "WHERE ?1 = '' OR e.name = ?1 ORDER BY e.id, p.position";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) != SQLITE_OK) {
    if (log_) log_->Error(std::string("analytics: cannot read events (") +
                          sqlite3_errmsg(handle) + ")");
    return;
  }
  BindText(st, 1, name);
  while (sqlite3_step(st) == SQLITE_ROW) {
    const std::int64_t id = sqlite3_column_int64(st, 0);
    // A new id starts a new event. Event 7 with two parameters and event 8 with none arrive as
    // three rows and become two entries.
    if (out.empty() || out.back().id != id) {
      AnalyticsEvent event;
      event.id = id;
      event.name = ColumnText(st, 1);
      event.gameTime = sqlite3_column_double(st, 2);
      out.push_back(std::move(event));
    }
    // No parameter name means the join found no parameter, so the event keeps an empty list.
    if (sqlite3_column_type(st, 3) == SQLITE_NULL) continue;
    std::string paramName = ColumnText(st, 3);
    // The last column is 1 when the text is NULL, which marks a number; an empty text is not NULL
    // and stays a text.
    if (sqlite3_column_int(st, 6))
      out.back().listParameter.emplace_back(std::move(paramName), sqlite3_column_double(st, 5));
    else
      out.back().listParameter.emplace_back(std::move(paramName), ColumnText(st, 4));
  }
  sqlite3_finalize(st);
}

}  // namespace sdk
