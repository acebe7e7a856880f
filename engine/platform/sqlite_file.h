#pragma once
// What the stores kept in SQLite files (preferences, analytics) share: opening with a check,
// a durable journal, and setting a damaged file aside. SQLite itself stays in the .cpp.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

namespace sqlite_file {

// Opens or creates `file` for reading and writing, with a busy timeout, and runs the quick
// integrity check. False with `why` when the file is unusable; `handle` may then still be
// open (see IsHeldElsewhere) and is the caller's to close.
[[nodiscard]] bool OpenChecked(const std::filesystem::path& file, sqlite3*& handle,
                               std::string& why);
// A write-ahead journal with full syncs, so every commit is on disk when it returns. Where
// WAL is unavailable (no shared memory) the rollback journal with full syncs is just as
// durable, only slower; that is logged as an ordinary line starting with `label`.
[[nodiscard]] bool UseDurableJournal(sqlite3* handle, std::string_view label, Log* log,
                                     std::string& why);
// True when the last failure on `handle` says another connection holds the file, which is no
// sign of damage.
[[nodiscard]] bool IsHeldElsewhere(sqlite3* handle) noexcept;
// Renames `file` and its -wal / -shm companions to "<file>.corrupt-<unix time>" (with a
// counter when that name is taken) and returns the new main name. Call it before closing the
// file: closing deletes the journal companions by name.
std::filesystem::path SetAside(const std::filesystem::path& file);
// Prepares a statement kept for the life of the connection; false with `why` on failure.
[[nodiscard]] bool PrepareKept(sqlite3* handle, const char* sql, sqlite3_stmt*& statement,
                               std::string& why);
// Closes a handle opened by OpenChecked (null is fine) and sets it to null.
void Close(sqlite3*& handle) noexcept;

// The first row's first column of a one-statement query as text (empty without a row), or
// nothing with `why` set on failure.
[[nodiscard]] std::optional<std::string> QueryText(sqlite3* handle, const char* sql,
                                                   std::string& why);
// Binds a text, never as NULL (an empty view may carry no pointer).
void BindText(sqlite3_stmt* statement, int index, std::string_view text);
// A column's text; empty for NULL.
[[nodiscard]] std::string_view ColumnText(sqlite3_stmt* statement, int column);

}  // namespace sqlite_file
}  // namespace engine
