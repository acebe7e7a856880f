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

#ifdef __EMSCRIPTEN__
// The browser's file system has no shared memory between connections and its locks always
// succeed, so a WAL index would be one connection's private copy. The rollback journal needs
// neither, and with one process it is as safe: IndexedDB gets a copy taken between two
// commits, and a journal left by a commit cut short travels with the file and is rolled back
// on the next open.
constexpr std::string_view kJournalMode = "delete";
#else
constexpr std::string_view kJournalMode = "wal";
#endif

bool IsMode(std::string_view mode, std::string_view wanted) {
  return std::equal(mode.begin(), mode.end(), wanted.begin(), wanted.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

}  // namespace

Fault FaultOf(sqlite3* handle) noexcept {
  if (!handle) return Fault::Unavailable;
  switch (sqlite3_errcode(handle) & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Fault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Fault::Busy;
    default:
      return Fault::Unavailable;
  }
}

namespace {

// Opens `name` with `flags` and runs the quick check.
Fault OpenAndCheck(const char* name, int flags, sqlite3*& handle, std::string& why) {
  if (sqlite3_open_v2(name, &handle, flags | SQLITE_OPEN_EXRESCODE, nullptr) != SQLITE_OK) {
    why = handle ? sqlite3_errmsg(handle) : "out of memory";
    return FaultOf(handle);
  }
  sqlite3_busy_timeout(handle, 2000);
  const auto check = QueryText(handle, "PRAGMA quick_check", why);
  if (!check) return FaultOf(handle);
  if (*check != "ok") {
    why = "integrity check: " + *check;
    return Fault::Damaged;
  }
  return Fault::None;
}

// "file:" URI of `file`, with every character a URI could read otherwise escaped.
std::string FileUri(const fs::path& file) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  std::string uri = "file:";
  for (const char c : (ec ? file : absolute).string()) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '.' || c == '_' || c == '-') {
      uri += c;
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[u >> 4];
      uri += kHex[u & 15];
    }
  }
  return uri;
}

bool HasPendingJournal(const fs::path& file) {
  fs::path journal = file;
  journal += "-wal";
  std::error_code ec;
  const auto size = fs::file_size(journal, ec);
  return !ec && size > 0;
}

}  // namespace

Fault OpenChecked(const fs::path& file, sqlite3*& handle, std::string& why) {
  std::error_code ec;
  const auto status = fs::status(file, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    why = "not a file";
    return Fault::Damaged;
  }
  return OpenAndCheck(file.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, handle, why);
}

bool OpenToRead(const fs::path& file, sqlite3*& handle, std::string& why) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    why = "no file to read";
    return false;
  }
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  if (OpenAndCheck((FileUri(file) + "?mode=ro").c_str(), flags, handle, why) == Fault::None)
    return true;
  Close(handle);
  // Read without locks or journal index: sound only while no committed journal waits.
  if (HasPendingJournal(file)) return false;
  if (OpenAndCheck((FileUri(file) + "?mode=ro&immutable=1").c_str(), flags, handle, why) ==
      Fault::None)
    return true;
  Close(handle);
  return false;
}

bool IsReadOnly(sqlite3* handle) noexcept {
  return handle && sqlite3_db_readonly(handle, "main") == 1;
}

bool UseDurableJournal(sqlite3* handle, std::string_view label, Log* log, std::string& why) {
  const auto mode =
      QueryText(handle, ("PRAGMA journal_mode=" + std::string(kJournalMode)).c_str(), why);
  if (!mode) return false;
  if (!IsMode(*mode, kJournalMode) && log) log->Info(std::string(label) + ": journal mode is " + *mode);
  if (sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(handle);
    return false;
  }
  return true;
}

std::optional<fs::path> SetAside(const fs::path& file, std::string& why) {
  std::error_code ec;
  const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr)));
  fs::path aside = file;
  aside += ".corrupt-" + stamp;
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n) {
    aside = file;
    aside += ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  // The main file first: when it cannot move, nothing has.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::path from = file;
    from += suffix;
    fs::path to = aside;
    to += suffix;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, to, ec);
    if (!ec) continue;
    why = *suffix ? from.filename().string() + " could not follow " +
                        aside.filename().string() + ": " + ec.message()
                  : ec.message();
    return std::nullopt;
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

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // The 64-bit form: a length past INT_MAX fails as too big instead of wrapping.
  return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(),
                      static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string_view(text, static_cast<std::size_t>(
                                           sqlite3_column_bytes(statement, column)))
              : std::string_view();
}

}  // namespace engine::sqlite_file
