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

// The durable preferences store: integers (32-bit), floats and texts by key, in one SQLite
// file. Every write is committed before the call returns, so nothing asks it to flush. A
// file that cannot be opened or fails its check is renamed aside (".corrupt-<unix time>")
// and the store starts empty, with one error line. Main thread only.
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

  // False when the store runs from memory only (no file, or the file could not be made).
  [[nodiscard]] bool IsPersistent() const noexcept;
  [[nodiscard]] const std::filesystem::path& File() const noexcept { return file_; }

 private:
  struct Database;
  void Store(std::string_view key, Value value);

  std::filesystem::path file_;
  Log* log_ = nullptr;
  std::unique_ptr<Database> db_;
  // Mirror of the table, so reads never touch the disk.
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
