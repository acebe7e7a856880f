#pragma once
// What the stores kept in SQLite files (preferences, analytics) share: opening with a check,
// a durable journal, telling damage from a file that merely cannot be used now, and setting a
// damaged file aside. SQLite itself stays in the .cpp.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

namespace sqlite_file {

// Why a store file could not be opened; only damage allows moving the file out of the way.
enum class Fault {
  None,
  // Not a database, fails its integrity check, or holds the wrong tables.
  Damaged,
  // Held by another process: no sign of damage.
  Busy,
  // Anything else (a full disk, an I/O error, a read-only file or folder): the file may be
  // perfectly good, so it stays where it is.
  Unavailable,
};

// The fault behind the last failed call on `handle` (null: Unavailable).
[[nodiscard]] Fault FaultOf(sqlite3* handle) noexcept;

// Opens or creates `file` for reading and writing, with a busy timeout, and runs the quick
// integrity check. On a fault `why` tells what failed; `handle` may then still be open and is
// the caller's to close.
[[nodiscard]] Fault OpenChecked(const std::filesystem::path& file, sqlite3*& handle,
                                std::string& why);
// Opens an existing `file` for reading only, for when it cannot be opened to write (read-only
// file or folder, a full disk) and still holds the player's data. Without write access the
// journal's index cannot be built, so a file with no pending journal is read as it stands.
[[nodiscard]] bool OpenToRead(const std::filesystem::path& file, sqlite3*& handle,
                              std::string& why);
// True when `handle` cannot write its main file (SQLite opens a read-only file that way).
[[nodiscard]] bool IsReadOnly(sqlite3* handle) noexcept;
// A write-ahead journal with full syncs, so every commit is on disk when it returns. Where
// WAL is unavailable (no shared memory) the rollback journal with full syncs is just as
// durable, only slower; that is logged as an ordinary line starting with `label`. The
// browser build asks for the rollback journal itself (see the .cpp).
[[nodiscard]] bool UseDurableJournal(sqlite3* handle, std::string_view label, Log* log,
                                     std::string& why);
// Renames `file` and its -wal / -shm companions to "<file>.corrupt-<unix time>" (with a
// counter when that name is taken) and returns the new main name, or nothing with `why` when
// a rename failed (the main file then stays where it was, or its journal could not follow and
// nothing fresh may be started by that name). Call it before closing the file: closing
// deletes the journal companions by name.
[[nodiscard]] std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file,
                                                            std::string& why);
// Prepares a statement kept for the life of the connection; false with `why` on failure.
[[nodiscard]] bool PrepareKept(sqlite3* handle, const char* sql, sqlite3_stmt*& statement,
                               std::string& why);
// Closes a handle (null is fine) and sets it to null.
void Close(sqlite3*& handle) noexcept;

// The first row's first column of a one-statement query as text (empty without a row), or
// nothing with `why` set on failure.
[[nodiscard]] std::optional<std::string> QueryText(sqlite3* handle, const char* sql,
                                                   std::string& why);
// Binds a text, never as NULL (an empty view may carry no pointer); the SQLite result code.
int BindText(sqlite3_stmt* statement, int index, std::string_view text);
// A column's text; empty for NULL.
[[nodiscard]] std::string_view ColumnText(sqlite3_stmt* statement, int column);

}  // namespace sqlite_file
}  // namespace engine
