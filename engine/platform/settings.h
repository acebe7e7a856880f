#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// The game's settings: flat JSON objects (key -> string, number or bool) read from every
// data/settings/*.json in name order, then the command line's "--setting KEY=VALUE"
// overrides. A key given by two files is an error: the first one is kept.
// Values are never written to the log (some are keys of outside services).
class Settings {
 public:
  explicit Settings(Log* log = nullptr) : log_(log) {}

  // Loads every *.json of the folder; false when any of them had an error.
  bool LoadFolder(const std::filesystem::path& folder);
  bool LoadFile(const std::filesystem::path& file);
  // `source` names the text in error lines.
  bool LoadText(std::string_view json, std::string_view source);

  // A command-line override: replaces whatever the files said.
  void Set(std::string_view key, std::string_view value);
  // "KEY=VALUE"; false (logged) when there is no '=' or no key.
  bool SetFromArgument(std::string_view keyEqualsValue);

  [[nodiscard]] bool Has(std::string_view key) const;
  [[nodiscard]] std::vector<std::string> Keys() const;
  // Numbers read as their shortest text, bools as "true"/"false".
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view defaultValue = {}) const;
  // Integral numbers, or texts that spell one; anything else gives the default.
  [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  // Bools, the numbers 0 and 1, and the texts true/false, 1/0, yes/no, on/off.
  [[nodiscard]] bool GetBool(std::string_view key, bool defaultValue = false) const;

 private:
  struct Value {
    enum class Kind { Text, Integer, Number, Bool } kind = Kind::Text;
    std::string text;
    std::int64_t integer = 0;
    double number = 0;
    bool flag = false;
    std::string source;
  };
  void Error(const std::string& line) const;

  Log* log_ = nullptr;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace engine
