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

namespace engine {

namespace fs = std::filesystem;

namespace {

enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

struct Column {
  const char* name;
  const char* type;
  int notNull;
  int pk;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 1, 1}, {"kind", "INTEGER", 1, 0}, {"value", "", 0, 0}};

bool SameText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

using sqlite_file::BindText;
using sqlite_file::ColumnText;
using sqlite_file::QueryText;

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

struct PrefsStore::Database {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* removeAll = nullptr;

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database() { Close(); }

  void Close() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_finalize(removeAll);
    upsert = remove = removeAll = nullptr;
    sqlite_file::Close(handle);
  }

  // Opens and checks the file and loads its rows; false (with `why`) when it is unusable.
  bool Open(const fs::path& file, std::map<std::string, Value, std::less<>>& out, Log* log,
            std::string& why) {
    if (!sqlite_file::OpenChecked(file, handle, why)) return false;
    // Look before switching to WAL: the switch would rewrite a stranger's journal.
    const Shape shape = CheckShape(why);
    if (shape == Shape::Wrong) return false;
    if (!sqlite_file::UseDurableJournal(handle, "prefs", log, why)) return false;
    if (shape == Shape::Missing &&
        sqlite3_exec(handle, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
      why = sqlite3_errmsg(handle);
      return false;
    }
    if (!Load(out, log, why)) return false;

    using sqlite_file::PrepareKept;
    return PrepareKept(handle,
                       "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT "
                       "(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       upsert, why) &&
           PrepareKept(handle, "DELETE FROM prefs WHERE key = ?1", remove, why) &&
           PrepareKept(handle, "DELETE FROM prefs", removeAll, why);
  }

  enum class Shape { Ours, Missing, Wrong };

  // Our one table with its three columns; a file with only other tables is not ours.
  Shape CheckShape(std::string& why) {
    Statement info(handle, "PRAGMA table_info(prefs)");
    if (!info) {
      why = sqlite3_errmsg(handle);
      return Shape::Wrong;
    }
    std::size_t count = 0;
    int rc;
    while ((rc = sqlite3_step(info.Get())) == SQLITE_ROW) {
      if (count >= std::size(kColumns)) {
        why = "table prefs has unexpected columns";
        return Shape::Wrong;
      }
      const Column& want = kColumns[count++];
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
      return Shape::Wrong;
    }
    if (count == std::size(kColumns)) return Shape::Ours;
    if (count != 0) {
      why = "table prefs has unexpected columns";
      return Shape::Wrong;
    }
    const auto others = QueryText(handle, "SELECT count(*) FROM sqlite_master", why);
    if (!others) return Shape::Wrong;
    if (*others != "0") {
      why = "no prefs table";
      return Shape::Wrong;
    }
    return Shape::Missing;
  }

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

  bool Run(sqlite3_stmt* stmt) const {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  }
};

PrefsStore::PrefsStore() = default;

PrefsStore::PrefsStore(fs::path file, Log* log) : file_(std::move(file)), log_(log) {
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);

  auto db = std::make_unique<Database>();
  std::string why;
  if (db->Open(file_, values_, log_, why)) {
    db_ = std::move(db);
    return;
  }
  values_.clear();
  // Another process holding the file is no sign of damage: leave the file alone.
  if (sqlite_file::IsHeldElsewhere(db->handle)) {
    db->Close();
    if (log_)
      log_->Error("prefs: " + file_.string() +
                  " is in use by another process; keeping preferences in memory only");
    return;
  }
  const bool hadFile = fs::exists(fs::symlink_status(file_, ec));
  std::string line;
  if (hadFile) {
    // Renamed while still open: closing would delete the journal files by name.
    const fs::path aside = sqlite_file::SetAside(file_);
    db->Close();
    line = "prefs: " + file_.string() + " is unusable (" + why + "); moved to " +
           aside.filename().string() + ", starting with defaults";
  } else {
    db->Close();
    line = "prefs: cannot create " + file_.string() + " (" + why + ")";
  }

  db = std::make_unique<Database>();
  std::string whyFresh;
  if (db->Open(file_, values_, log_, whyFresh)) {
    db_ = std::move(db);
  } else {
    values_.clear();
    if (hadFile) line += "; a new file cannot be made either (" + whyFresh + ")";
    line += "; keeping preferences in memory only";
  }
  if (log_) log_->Error(line);
}

PrefsStore::~PrefsStore() = default;

bool PrefsStore::IsPersistent() const noexcept { return db_ != nullptr; }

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

void PrefsStore::Store(std::string_view key, Value value) {
  if (db_) {
    sqlite3_stmt* st = db_->upsert;
    BindText(st, 1, key);
    sqlite3_bind_int(st, 2, static_cast<int>(value.index()));
    std::visit(
        [st](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>)
            sqlite3_bind_int(st, 3, v);
          else if constexpr (std::is_same_v<T, float>)
            sqlite3_bind_double(st, 3, static_cast<double>(v));
          else
            BindText(st, 3, v);
        },
        value);
    if (!db_->Run(st) && log_)
      log_->Error("prefs: cannot store key '" + std::string(key) + "': " +
                  sqlite3_errmsg(db_->handle));
  }
  // The session keeps the value even when the disk refused it.
  if (auto it = values_.find(key); it != values_.end())
    it->second = std::move(value);
  else
    values_.emplace(std::string(key), std::move(value));
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  if (db_) {
    BindText(db_->remove, 1, key);
    if (!db_->Run(db_->remove) && log_)
      log_->Error("prefs: cannot delete key '" + std::string(key) + "': " +
                  sqlite3_errmsg(db_->handle));
  }
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void PrefsStore::DeleteAll() {
  if (db_ && !db_->Run(db_->removeAll) && log_)
    log_->Error(std::string("prefs: cannot delete all keys: ") + sqlite3_errmsg(db_->handle));
  values_.clear();
}

std::vector<PrefsStore::Entry> PrefsStore::All() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

nlohmann::json PrefsStore::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  // Clang 14 cannot capture a structured binding, hence the named capture.
  for (const auto& [key, value] : values_)
    std::visit([&out, &key = key](const auto& v) { out[key] = v; }, value);
  return out;
}

}  // namespace engine
