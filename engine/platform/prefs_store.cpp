/*
 * Keeps preferences in a map that answers the reads, and sends each change to an SQLite table
 * through a queued writer. Opening loads the table into the map and ends in one of three states:
 * db_ set, with changes queued; isReadOnly_ set, with values loaded and changes only logged; or
 * neither, with the map alone. Setters and deletions queue the change first and then alter the
 * map. Queued changes hold a raw pointer to the Database, so its statements must outlive its
 * writer.
 */
#include "engine/platform/prefs_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/platform/log.h"
#include "engine/platform/sqlite_file.h"
#include "engine/platform/sqlite_file_writer.h"

namespace engine {

namespace fs = std::filesystem;
using sqlite_file::Fault;

namespace {

// Stored in the kind column. Upsert writes value.index(), so these numbers must equal the
// positions of the types in PrefsStore::Value; reordering either would make existing files load
// with the wrong types.
enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

struct Column {
  const char* name;
  const char* type;
  int notNull;
  int pk;
};
// Must agree with kCreateTable, or a file made by this code would be judged damaged at its next
// opening. The value column is declared without a type, so SQLite keeps integers, floats and texts
// as they were bound.
constexpr Column kColumns[] = {
    {"key", "TEXT", 1, 1}, {"kind", "INTEGER", 1, 0}, {"value", "", 0, 0}};

// SQL names and type names ignore case. The casts matter because std::tolower is undefined for
// negative char values.
bool SameText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

using sqlite_file::BindText;
using sqlite_file::ColumnText;
using sqlite_file::QueryText;

// Finalizes a short-lived query on every return path. A failed prepare leaves the pointer null,
// which callers test through the bool conversion before stepping.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }
  [[nodiscard]] sqlite3_stmt* Get() const noexcept { return stmt_; }
  explicit operator bool() const noexcept { return stmt_ != nullptr; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// One connection with the statements that writes reuse and the writer that runs them. Teardown
// order matters, so it lives in Close rather than in the members' own destructors.
struct PrefsStore::Database {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;
  std::unique_ptr<sqlite_file::Writer> writer;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { Close(); }

  // Runs again from the destructor after an explicit call, so the statement pointers are nulled to
  // avoid finalizing them twice. Statements go before the connection they belong to.
  void Close() {
    writer.reset();  // its last tries use the statements below
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
    upsert = remove = removeAll = nullptr;
    sqlite_file::Close(handle);
  }

  // Opens and checks the file to write and loads its rows.
  Fault Open(const fs::path& file, std::map<std::string, Value, std::less<>>& out, Log* log,
             std::string& why) {
    if (const Fault fault = sqlite_file::OpenChecked(file, handle, why); fault != Fault::None)
      return fault;
    // Look before switching to WAL: the switch would rewrite a stranger's journal.
    const Shape shape = CheckShape(why);
    if (shape == Shape::Wrong) return Fault::Damaged;
    if (shape == Shape::Unread) return sqlite_file::FaultOf(handle);
    // Each step runs only if the one before it worked. A table just created is loaded too, which
    // simply gives no rows.
    if (!sqlite_file::UseDurableJournal(handle, "prefs", log, why) ||
        (shape == Shape::Missing && !Exec(kCreateTable, why)) || !Load(out, log, why))
      return sqlite_file::FaultOf(handle);

    using sqlite_file::PrepareKept;
    // The upsert covers both new and existing keys, so a queued change need not know which it is.
    if (PrepareKept(handle,
                    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT "
                    "(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                    upsert, why) &&
        PrepareKept(handle, "DELETE FROM prefs WHERE key = ?1", remove, why) &&
        PrepareKept(handle, "DELETE FROM prefs", removeAll, why))
      return Fault::None;
    return sqlite_file::FaultOf(handle);
  }

  // Reads the rows of a file that cannot be opened to write; changes nothing on disk.
  bool Read(const fs::path& file, std::map<std::string, Value, std::less<>>& out, Log* log,
            std::string& why) {
    if (!sqlite_file::OpenToRead(file, handle, why)) return false;
    switch (CheckShape(why)) {
      case Shape::Ours:
        return Load(out, log, why);
      // A database without tables is readable and just has no values, so this is a success.
      case Shape::Missing:
        return true;
      default:
        return false;
    }
  }

  // Wrong means the schema was read and does not fit, which leads to the file being set aside.
  // Unread means the query itself failed, perhaps on a lock, and says nothing about the contents,
  // so it must not be treated as Wrong.
  enum class Shape { Ours, Missing, Wrong, Unread };

  // Our one table with its three columns; a file with only other tables is not ours.
  Shape CheckShape(std::string& why) {
    // For a table that does not exist this gives no rows rather than an error, so a count of 0
    // below is what marks it as absent.
    Statement info(handle, "PRAGMA table_info(prefs)");
    if (!info) {
      why = sqlite3_errmsg(handle);
      return Shape::Unread;
    }
    std::size_t count = 0;
    int rc;
    while ((rc = sqlite3_step(info.Get())) == SQLITE_ROW) {
      // Checked before indexing: a fourth column would otherwise read past the end of kColumns.
      if (count >= std::size(kColumns)) {
        why = "table prefs has unexpected columns";
        return Shape::Wrong;
      }
      const Column& want = kColumns[count++];
      // In a table_info row, field 1 is the name, 2 the declared type, 3 the not-null flag and 5
      // the position in the primary key.
      if (!SameText(ColumnText(info.Get(), 1), want.name) ||
          !SameText(ColumnText(info.Get(), 2), want.type) ||
          sqlite3_column_int(info.Get(), 3) != want.notNull ||
          sqlite3_column_int(info.Get(), 5) != want.pk) {
        why = "table prefs has unexpected columns";
        return Shape::Wrong;
      }
    }
    if (rc != SQLITE_DONE) {
      why = sqlite3_errmsg(handle);
      return Shape::Unread;
    }
    if (count == std::size(kColumns)) return Shape::Ours;
    // Some columns matched but the table ended early, for example after key and kind.
    if (count != 0) {
      why = "table prefs has unexpected columns";
      return Shape::Wrong;
    }
    // sqlite_master lists indexes, views and triggers as well as tables, so only a database with
    // nothing in it, such as a new file, counts as Missing.
    const auto others = QueryText(handle, "SELECT count(*) FROM sqlite_master", why);
    if (!others) return Shape::Unread;
    if (*others != "0") {
      why = "no prefs table";
      return Shape::Wrong;
    }
    return Shape::Missing;
  }

  bool Exec(const char* sql, std::string& why) {
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    why = sqlite3_errmsg(handle);
    return false;
  }

  // Adds to `out` without clearing it, and a failure midway leaves the rows read so far. Callers
  // clear the map when they give up on the file.
  bool Load(std::map<std::string, Value, std::less<>>& out, Log* log, std::string& why) {
    Statement rows(handle, "SELECT key, kind, value FROM prefs");
    if (!rows) {
      why = sqlite3_errmsg(handle);
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(rows.Get())) == SQLITE_ROW) {
      std::string key(ColumnText(rows.Get(), 0));
      switch (sqlite3_column_int(rows.Get(), 1)) {
        case kInt: {
          // An integer outside 32 bits is pinned to the nearest bound instead of wrapping:
          // 3000000000 loads as 2147483647.
          const auto v = std::clamp<sqlite3_int64>(sqlite3_column_int64(rows.Get(), 2),
                                                   std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max());
          out.insert_or_assign(std::move(key), static_cast<std::int32_t>(v));
          break;
        }
        case kFloat:
          // SQLite keeps NaN as NULL.
          out.insert_or_assign(std::move(key),
                               sqlite3_column_type(rows.Get(), 2) == SQLITE_NULL
                                   ? std::numeric_limits<float>::quiet_NaN()
                                   : static_cast<float>(sqlite3_column_double(rows.Get(), 2)));
          break;
        case kText:
          out.insert_or_assign(std::move(key), std::string(ColumnText(rows.Get(), 2)));
          break;
        default:
          // The row stays in the file but not in the map, so HasKey is false for it until the key
          // is set again.
          if (log) log->Error("prefs: key '" + key + "' has an unknown type; ignored");
          break;
      }
    }
    if (rc != SQLITE_DONE) {
      why = sqlite3_errmsg(handle);
      return false;
    }
    return true;
  }

  // The writes, on the writer's thread only; each returns an SQLite result code.
  int Upsert(const std::string& key, const Value& value) {
    int rc = BindText(upsert, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
    // Each type is bound as itself, and the first failing bind skips the later ones, so rc holds
    // the first error.
    if (rc == SQLITE_OK)
      rc = std::visit(
          [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
              return sqlite3_bind_int(upsert, 3, v);
            else if constexpr (std::is_same_v<T, float>)
              return sqlite3_bind_double(upsert, 3, static_cast<double>(v));
            else
              return BindText(upsert, 3, v);
          },
          value);
    // A value that cannot be bound (too big) must not be stored as NULL.
    if (rc != SQLITE_OK) {
      sqlite3_clear_bindings(upsert);
      return rc;
    }
    return Run(upsert);
  }

  int Remove(const std::string& key) {
    if (const int rc = BindText(remove, 1, key); rc != SQLITE_OK) return rc;
    return Run(remove);
  }

  // Success is SQLITE_DONE, not SQLITE_OK, as these statements return no rows. The code is taken
  // from the step before the reset, which makes the statement ready for its next use; clearing
  // drops the bound key and value.
  static int Run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
  }
};

// Never calls Open, so db_ stays null and isReadOnly_ false: changes reach only the map, and Flush
// returns false.
PrefsStore::PrefsStore() : where_(sqlite_file::kPlatformCommitOn) {}

PrefsStore::PrefsStore(fs::path file, Log* log)
    : PrefsStore(std::move(file), log, sqlite_file::kPlatformCommitOn) {}

PrefsStore::PrefsStore(fs::path file, Log* log, sqlite_file::CommitOn where)
    : file_(std::move(file)), log_(log), where_(where) {
  std::error_code ec;
  // The error code is not looked at: if the folder is still absent, opening the file fails and
  // that is what gets logged.
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  Open();
}

// Sorts the result of one opening attempt into the store's states. Only Damaged may move the file,
// and only a writable connection gets a writer.
void PrefsStore::Open() {
  auto db = std::make_unique<Database>();
  std::string why;
  const Fault fault = db->Open(file_, values_, log_, why);
  if (fault == Fault::None && !sqlite_file::IsReadOnly(db->handle)) {
    StartWriter(std::move(db));
    return;
  }
  if (fault == Fault::Damaged) {
    SetAsideAndStartAfresh(std::move(db), why);
    return;
  }
  // The values are already in the map if the file was merely read-only, so the connection is no
  // longer needed.
  db->Close();
  if (fault == Fault::None) {
    isReadOnly_ = true;
    if (log_)
      log_->Error("prefs: " + file_.string() +
                  " is read-only; its values are read, and changes in this session are not "
                  "saved");
    return;
  }
  // A failed load may have left some rows behind; the session must not run on part of the file.
  values_.clear();
  if (fault == Fault::Busy) {
    if (log_)
      log_->Error("prefs: " + file_.string() + " is in use by another process (" + why +
                  "); it is kept as it is and this session runs on defaults in memory");
    return;
  }
  ReadWhatCanBeRead(why);
}

void PrefsStore::ReadWhatCanBeRead(const std::string& why) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as an
  // existing file.
  if (!fs::exists(fs::symlink_status(file_, ec))) {
    if (log_)
      log_->Error("prefs: cannot create " + file_.string() + " (" + why +
                  "); keeping preferences in memory only");
    return;
  }
  // Local on purpose: it closes when this method returns, and db_ stays null, so later changes are
  // refused by Write.
  Database reader;
  std::string whyNot;
  if (reader.Read(file_, values_, log_, whyNot)) {
    isReadOnly_ = true;
    if (log_)
      log_->Error("prefs: cannot write " + file_.string() + " (" + why +
                  "); its values are read, and changes in this session are not saved");
    return;
  }
  values_.clear();
  if (log_)
    log_->Error("prefs: cannot open " + file_.string() + " (" + why +
                "); it is kept as it is and this session runs on defaults in memory");
}

void PrefsStore::SetAsideAndStartAfresh(std::unique_ptr<Database> damaged,
                                        const std::string& why) {
  // Rows loaded before the damage showed are dropped, so the session starts from defaults whatever
  // happens to the file.
  values_.clear();
  std::string whyNot;
  // Renamed while still open: closing would delete the journal files by name.
  const auto aside = sqlite_file::SetAside(file_, whyNot);
  damaged->Close();
  if (!aside) {
    if (log_)
      log_->Error("prefs: " + file_.string() + " is damaged (" + why +
                  ") but cannot be set aside (" + whyNot +
                  "); it is kept as it is and this session runs on defaults in memory");
    return;
  }
  // Held back until the fresh file has been tried, so that both outcomes fit in a single log line.
  std::string line = "prefs: " + file_.string() + " is damaged (" + why + "); moved to " +
                     aside->filename().string() + ", starting with defaults";
  auto db = std::make_unique<Database>();
  std::string whyFresh;
  if (db->Open(file_, values_, log_, whyFresh) == Fault::None &&
      !sqlite_file::IsReadOnly(db->handle)) {
    StartWriter(std::move(db));
  } else {
    values_.clear();
    // An opening that worked but gave a read-only connection leaves no reason text.
    if (whyFresh.empty()) whyFresh = "read-only";
    line += "; a new file cannot be made either (" + whyFresh +
            "); keeping preferences in memory only";
  }
  if (log_) log_->Error(line);
}

// The writer exists before db_ is set, so a non-null db_ implies a writer; Flush and Write depend
// on that.
void PrefsStore::StartWriter(std::unique_ptr<Database> db) {
  db->writer = std::make_unique<sqlite_file::Writer>(db->handle, "prefs", file_, log_, where_);
  db_ = std::move(db);
}

// Defined here because Database is incomplete in the header. Destroying db_ runs Close, where the
// writer makes its last tries.
PrefsStore::~PrefsStore() = default;

bool PrefsStore::Flush() { return db_ && db_->writer->Flush(); }

bool PrefsStore::IsPersistent() const noexcept { return db_ != nullptr; }

bool PrefsStore::IsReadOnly() const noexcept { return isReadOnly_; }

// A key held with another type makes get_if return null, which leads to the default just as an
// absent key does. The transparent comparator finds the key without building a string.
std::int32_t PrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, std::int32_t value) { Store(key, value); }
void PrefsStore::SetFloat(std::string_view key, float value) { Store(key, value); }
void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Store(key, std::string(value));
}

// With neither a database nor the read-only flag the change is dropped silently, since such a
// session is memory-only from the start.
void PrefsStore::Write(sqlite_file::Change change) {
  if (db_) {
    db_->writer->Queue(std::move(change));
  } else if (isReadOnly_ && log_) {
    log_->Error("prefs: " + change.what + " not saved: " + file_.string() +
                " cannot be written in this session");
  }
}

// The lambda may run later on another thread, so it owns copies of key and value and never touches
// values_. Its db pointer is null without a file, but Write then discards the lambda unrun.
void PrefsStore::Store(std::string_view key, Value value) {
  Database* db = db_.get();
  Write({"key '" + std::string(key) + "'",
         [db, key = std::string(key), value](sqlite3*) { return db->Upsert(key, value); }});
  // The session keeps the value even when the disk refused it.
  if (auto it = values_.find(key); it != values_.end())
    it->second = std::move(value);
  else
    values_.emplace(std::string(key), std::move(value));
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// Queued even when the map lacks the key, so a row that Load skipped for its unknown kind can
// still be deleted.
void PrefsStore::DeleteKey(std::string_view key) {
  Database* db = db_.get();
  Write({"the deletion of key '" + std::string(key) + "'",
         [db, key = std::string(key)](sqlite3*) { return db->Remove(key); }});
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

// One statement empties the table, including rows that never reached the map. Changes queued
// earlier go first, and a later Set survives it.
void PrefsStore::DeleteAll() {
  Database* db = db_.get();
  Write({"the deletion of every key", [db](sqlite3*) { return Database::Run(db->removeAll); }});
  values_.clear();
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

// Starts as an object so that an empty store gives {} and not null. Floats widen to double, so
// 0.1f prints as 0.10000000149011612.
nlohmann::json PrefsStore::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  // Clang 14 cannot capture a structured binding, hence the named capture.
  for (const auto& [key, value] : values_)
    std::visit([&out, &key = key](const auto& v) { out[key] = v; }, value);
  return out;
}

}  // namespace engine
