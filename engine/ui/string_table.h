#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// The texts of every language the game ships: one flat JSON object of key -> text per
// language (locale/<language>.json). English ("en") is the base: a key another language
// lacks shows its English text. Texts may hold "{0}", "{1}", … for values given when shown.
class StringTable {
 public:
  static constexpr const char* kBaseLanguage = "en";

  explicit StringTable(Log* log = nullptr) : log_(log) {}

  // Reads every *.json of `folder` (the file name without ".json" names the language); false
  // when any of them had an error (the others are kept).
  bool LoadFolder(const std::filesystem::path& folder);
  // `source` names the text in error lines.
  bool LoadText(std::string_view language, std::string_view json, std::string_view source);

  // Every language with a table, in name order.
  [[nodiscard]] std::vector<std::string> Languages() const;
  [[nodiscard]] const std::string& Language() const noexcept { return language_; }
  // False, and nothing changes, for a language without a table.
  bool SetLanguage(std::string_view language);
  // Grows with every change of what the table shows, so that a text can see it is stale.
  [[nodiscard]] std::uint64_t Revision() const noexcept { return revision_; }

  [[nodiscard]] bool Has(std::string_view key) const;
  // The key's text in `language` alone; null when that table lacks it.
  [[nodiscard]] const std::string* Find(std::string_view language, std::string_view key) const;
  // The key's text in the current language (else English) with the values filled in; the key
  // itself when no table has it.
  [[nodiscard]] std::string Text(std::string_view key, const std::vector<std::string>& args = {}) const;
  // Every key of `language`, in name order.
  [[nodiscard]] std::vector<std::string> Keys(std::string_view language) const;

  // "{N}" replaced by args[N]; a placeholder without a value stays as it is.
  [[nodiscard]] static std::string Format(std::string_view pattern,
                                          const std::vector<std::string>& args);
  // The first of `preferred` (locale names such as "pt_BR.UTF-8", "de-AT", "fr") that one of
  // `available` serves: the same language and region first, then the same language alone.
  // Empty when none does.
  [[nodiscard]] static std::string Match(const std::vector<std::string>& preferred,
                                         const std::vector<std::string>& available);

 private:
  using Entries = std::map<std::string, std::string, std::less<>>;
  void Error(const std::string& line) const;

  Log* log_ = nullptr;
  std::map<std::string, Entries, std::less<>> tables_;
  std::string language_ = kBaseLanguage;
  std::uint64_t revision_ = 0;
};

}  // namespace engine
