/*
 * Keeps one key-to-text map per language, filled from JSON, and looks a key up in the current
 * language first, then in the base language. Loading merges into the maps, while look-ups only
 * read them. A parsed file or a real change of language raises the revision, which lets holders of
 * a text notice that it is out of date. The remaining helpers fill numbered placeholders and pick
 * a language from a list of locale names.
 */
#include "engine/ui/string_table.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"

namespace engine {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
  // above 127 can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "pt_BR.UTF-8@euro" -> "pt-br"; "C" and "POSIX" name no language.
std::string Normalised(std::string_view locale) {
  // Without a '.' or '@' the search gives npos and the whole name is kept. The cut comes first so
  // that "C.UTF-8" is recognised as "C" below.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") return {};
  std::string out = Lower(locale);
  std::replace(out.begin(), out.end(), '_', '-');
  return out;
}

std::string LanguagePart(std::string_view normalised) {
  return std::string(normalised.substr(0, normalised.find('-')));
}

}  // namespace

void StringTable::Error(const std::string& line) const {
  if (log_) log_->Error(line);
}

bool StringTable::LoadFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    Error("string table: no folder '" + folder.string() + "'");
    return false;
  }
  bool ok = true;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // LoadText stands left of && so that it still runs for the files after a failed one.
    ok = LoadText(entry.path().stem().string(), text, entry.path().string()) && ok;
  }
  return ok;
}

bool StringTable::LoadText(std::string_view language, std::string_view json,
                           std::string_view source) {
  // With exceptions off, a syntax error gives a discarded value, which is not an object either, so
  // both failures leave here before a table is made.
  const auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (!parsed.is_object()) {
    Error("string table: " + std::string(source) + " is not a JSON object");
    return false;
  }
  bool ok = true;
  // Loading a language again merges: new texts replace those of the same key and the others stay.
  Entries& entries = tables_[std::string(language)];
  for (const auto& [key, value] : parsed.items()) {
    if (!value.is_string()) {
      Error("string table: " + std::string(source) + ": '" + key + "' is not a text");
      ok = false;
      continue;
    }
    entries[key] = value.get<std::string>();
  }
  ++revision_;
  return ok;
}

std::vector<std::string> StringTable::Languages() const {
  std::vector<std::string> out;
  for (const auto& entry : tables_) out.push_back(entry.first);
  return out;
}

bool StringTable::SetLanguage(std::string_view language) {
  if (tables_.find(language) == tables_.end()) return false;
  // Choosing the current language again leaves the revision alone, so texts are not looked up anew
  // for nothing.
  if (language != language_) {
    language_ = std::string(language);
    ++revision_;
  }
  return true;
}

// The result points into the map. Adding other keys leaves it valid, but loading the same key
// again changes the text behind it.
const std::string* StringTable::Find(std::string_view language, std::string_view key) const {
  const auto table = tables_.find(language);
  if (table == tables_.end()) return nullptr;
  const auto entry = table->second.find(key);
  return entry == table->second.end() ? nullptr : &entry->second;
}

bool StringTable::Has(std::string_view key) const {
  return Find(language_, key) || Find(kBaseLanguage, key);
}

std::string StringTable::Text(std::string_view key, const std::vector<std::string>& args) const {
  const std::string* found = Find(language_, key);
  if (!found) found = Find(kBaseLanguage, key);
  return Format(found ? std::string_view(*found) : key, args);
}

std::vector<std::string> StringTable::Keys(std::string_view language) const {
  std::vector<std::string> out;
  if (const auto table = tables_.find(language); table != tables_.end())
    for (const auto& entry : table->second) out.push_back(entry.first);
  return out;
}

std::string StringTable::Format(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
    if (close != std::string_view::npos && close > i + 1) {
      const std::string_view digits = pattern.substr(i + 1, close - i - 1);
      // Checking for one or two digits first keeps std::stoi from throwing. Larger numbers stay as
      // plain text.
      if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
          digits.size() <= 2) {
        const auto n = static_cast<std::size_t>(std::stoi(std::string(digits)));
        if (n < args.size()) {
          out += args[n];
          i = close + 1;
          continue;
        }
      }
    }
    // Only one character is copied before looking again, so in "{a{0}" the inner "{0}" is still
    // filled. Inserted values are not scanned: "{0} of {1}" with the single value "3" gives "3 of
    // {1}".
    out += pattern[i++];
  }
  return out;
}

std::string StringTable::Match(const std::vector<std::string>& preferred,
                               const std::vector<std::string>& available) {
  // An earlier wish served by language alone beats a later exact one: "de-AT", "fr" against "fr",
  // "de" gives "de".
  for (const std::string& wanted : preferred) {
    const std::string want = Normalised(wanted);
    if (want.empty()) continue;
    for (const std::string& have : available)
      if (Normalised(have) == want) return have;
    for (const std::string& have : available)
      if (LanguagePart(Normalised(have)) == LanguagePart(want)) return have;
  }
  return {};
}

}  // namespace engine
