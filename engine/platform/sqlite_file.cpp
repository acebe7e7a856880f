#include "engine/platform/sqlite_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <optional>
#include <system_error>

#include "engine/platform/log.h"

namespace engine::sqlite_file {

namespace fs = std::filesystem;

namespace {

bool IsWal(std::string_view mode) {
  return mode.size() == 3 && std::equal(mode.begin(), mode.end(), "wal", [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

}  // namespace

bool OpenChecked(const fs::path& file, sqlite3*& handle, std::string& why) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
  if (sqlite3_open_v2(file.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
    why = handle ? sqlite3_errmsg(handle) : "out of memory";
    return false;
  }
  sqlite3_busy_timeout(handle, 2000);
  const auto check = QueryText(handle, "PRAGMA quick_check", why);
  if (!check) return false;
  if (*check != "ok") {
    why = "integrity check: " + *check;
    return false;
  }
  return true;
}

bool UseDurableJournal(sqlite3* handle, std::string_view label, Log* log, std::string& why) {
  const auto mode = QueryText(handle, "PRAGMA journal_mode=WAL", why);
  if (!mode) return false;
  if (!IsWal(*mode) && log) log->Info(std::string(label) + ": journal mode is " + *mode);
  if (sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(handle);
    return false;
  }
  return true;
}

bool IsHeldElsewhere(sqlite3* handle) noexcept {
  if (!handle) return false;
  const int code = sqlite3_errcode(handle) & 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

fs::path SetAside(const fs::path& file) {
  std::error_code ec;
  const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
  fs::path aside = file;
  aside += ".corrupt-" + stamp;
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n) {
    aside = file;
    aside += ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path from = file;
    from += suffix;
    fs::path to = aside;
    to += suffix;
    if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, to, ec);
  }
  return aside;
}

bool PrepareKept(sqlite3* handle, const char* sql, sqlite3_stmt*& statement, std::string& why) {
  if (sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) ==
      SQLITE_OK)
    return true;
  why = sqlite3_errmsg(handle);
  return false;
}

void Close(sqlite3*& handle) noexcept {
  if (handle) sqlite3_close_v2(handle);
  handle = nullptr;
}

std::optional<std::string> QueryText(sqlite3* db, const char* sql, std::string& why) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return std::nullopt;
  }
  const int rc = sqlite3_step(statement);
  std::optional<std::string> out;
  if (rc == SQLITE_ROW)
    out = std::string(ColumnText(statement, 0));
  else if (rc == SQLITE_DONE)
    out = std::string();
  else
    why = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  return out;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // The 64-bit form: a length past INT_MAX fails as too big instead of wrapping.
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(),
                      static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string_view(text, static_cast<std::size_t>(
                                           sqlite3_column_bytes(statement, column)))
              : std::string_view();
}

}  // namespace engine::sqlite_file
