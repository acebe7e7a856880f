#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Log;
namespace sqlite_file {
struct Change;
enum class CommitOn;
}

// The durable preferences store: integers (32-bit), floats and texts by key, in one SQLite
// file. Reads come from memory; writes are committed on a thread of the store's own, in
// order, so no frame waits on the disk (in the browser, which has no threads: once a frame,
// on the main thread). A write counts as saved once Flush has returned true
// (shutdown flushes); a write the file refused (busy, disk full) is kept and tried again.
// Opening: only a damaged file (not a database, failing its check, other tables) is renamed
// aside (".corrupt-<unix time>") for a fresh one. Any other failure keeps the file where it
// is: a file that can still be read (read-only file or folder, full disk) gives this session
// its values, writes are refused with one line each; otherwise the session runs on defaults
// in memory. Opening says which in one line. Main thread only.
class PrefsStore {
 public:
  using Value = std::variant<std::int32_t, float, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  // Kept in memory only; nothing survives the object. For tests and tools.
  PrefsStore();
  // Opens or creates the store file (the app uses "prefs.db" in the data folder).
  explicit PrefsStore(std::filesystem::path file, Log* log = nullptr);
  // The same, committing where `where` says rather than where the platform does.
  PrefsStore(std::filesystem::path file, Log* log, sqlite_file::CommitOn where);
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;
  ~PrefsStore();

  // Reading a key stored with another type gives the default.
  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view defaultValue = {}) const;
  // Storing a key with another type replaces the old value and its type.
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  [[nodiscard]] bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Every key with its typed value, in key order.
  [[nodiscard]] std::vector<Entry> All() const;
  // All() as one JSON object: integers and floats as numbers, texts as strings.
  [[nodiscard]] nlohmann::json ToJson() const;

  // Waits for every change so far to be committed (one try; at most a moment when the file
  // is busy): true when all of it is on disk. Never needed for the game to keep its values.
  bool Flush();

  // True when writes go to the file.
  [[nodiscard]] bool IsPersistent() const noexcept;
  // True when the values were read from a file this session cannot write.
  [[nodiscard]] bool IsReadOnly() const noexcept;
  [[nodiscard]] const std::filesystem::path& File() const noexcept { return file_; }

 private:
  struct Database;
  void Open();
  void ReadWhatCanBeRead(const std::string& why);
  void SetAsideAndStartAfresh(std::unique_ptr<Database> damaged, const std::string& why);
  void Store(std::string_view key, Value value);
  // Hands `change` to the writer; in a read-only session logs what was not saved instead.
  void Write(sqlite_file::Change change);

  void StartWriter(std::unique_ptr<Database> db);

  std::filesystem::path file_;
  Log* log_ = nullptr;
  sqlite_file::CommitOn where_;
  std::unique_ptr<Database> db_;  // with its writer, while writes go to the file
  bool isReadOnly_ = false;
  // Mirror of the table, so reads never touch the disk.
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
