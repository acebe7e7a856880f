/*
 * Gathers settings from JSON files and command-line pairs into one map of tagged values and
 * converts them when they are read. LoadFolder hands each file to LoadFile, which passes the text
 * to LoadText, where one bad entry is reported without stopping the rest. Loading adds only keys
 * that are absent, while Set overwrites, so overrides win whichever comes first, though a file
 * loaded after an override reports the key as already set. The getters never log: a missing key or
 * a value that does not convert gives the caller's default.
 */
#include "engine/platform/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <type_traits>
#include <system_error>

#include "engine/core/json_text.h"
#include "engine/core/number_text.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

template <class T>
bool ParseWhole(std::string_view text, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    return ParseFloating(text, out);
  } else {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole text must be used up: for "12ab" from_chars stops at 'a', so `ptr` falls short of
    // `end` and the parse fails. Leading spaces and a plus sign are refused too.
    return ec == std::errc() && ptr == end && !text.empty();
  }
}

// Guards the narrowing casts in GetInt, so a larger value gives the default instead of wrapping.
bool FitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::int32_t>::max();
}

// A double as a float; nothing when it is finite but past the float range, where the
// conversion would be undefined.
bool ToFloat(double value, float& out) {
  // Infinity and NaN skip the range test because a float can hold them. 1e39 is finite but above
  // the float maximum of about 3.4e38, so it is refused and `out` stays untouched.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(value);
  return true;
}

}  // namespace

void Settings::Error(const std::string& line) const {
  if (log_) log_->Error(line);
}

bool Settings::LoadFolder(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> files;
  // Opening and stepping report through `ec` instead of throwing. Files are listed before any is
  // loaded, so a listing that fails partway adds no settings.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
  if (ec) {
    Error("settings: cannot read folder " + folder.string());
    return false;
  }
  // Directory order is unspecified, and the first file to give a key keeps it. Sorting makes that
  // choice repeatable: a.json wins over b.json.
  std::sort(files.begin(), files.end());
  bool ok = true;
  // LoadFile stands left of && so that it still runs after an earlier file has failed.
  for (const auto& file : files) ok = LoadFile(file) && ok;
  return ok;
}

bool Settings::LoadFile(const fs::path& file) {
  const auto text = ReadWholeFile(file, log_);
  if (!text) {
    Error("settings: cannot read " + file.string());
    return false;
  }
  return LoadText(*text, file.filename().string());
}

// False does not mean that nothing was stored: entries that pass are kept beside those reported.
// Only a parse failure or a root that is not an object leaves the map as it was.
bool Settings::LoadText(std::string_view text, std::string_view source) {
  const std::string name(source);
  bool ok = true;
  std::set<std::string> seen;
  JsonReadOptions options;
  // The tree keeps the last of two equal keys; the reader sees both.
  options.onRootKey = [&](const std::string& key) {
    if (seen.insert(key).second) return;
    Error("settings: " + name + ": key '" + key + "' appears twice; the last one is used");
    ok = false;
  };
  JsonReadError failure;
  const auto parsed = ReadJson(text, &failure, options);
  if (!parsed) {
    // Only the short reason: the parser's own words quote the text, which may be a secret.
    const bool placed = failure.kind != JsonReadError::Kind::TooDeep;
    // Text nested too deep is reported without a byte position.
    Error("settings: " + name + ": " + failure.Reason() +
          (placed ? " (at byte " + std::to_string(failure.byte) + ")" : ""));
    return false;
  }
  const json& root = *parsed;
  if (!root.is_object()) {
    Error("settings: " + name + ": expected one JSON object");
    return false;
  }
  for (const auto& [key, item] : root.items()) {
    Value v;
    v.source = name;
    if (item.is_string()) {
      v.kind = Value::Kind::Text;
      v.text = item.get<std::string>();
    } else if (item.is_boolean()) {
      v.kind = Value::Kind::Bool;
      v.flag = item.get<bool>();
    } else if (item.is_number_integer() &&
               (item.is_number_unsigned()
                    ? item.get<std::uint64_t>() <=
                          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                    : true)) {
      // The unsigned check above keeps values past the int64 maximum out of this branch, where
      // they would not fit.
      v.kind = Value::Kind::Integer;
      v.integer = item.get<std::int64_t>();
      // The same value as a double lets GetFloat treat Integer and Number alike; `integer` keeps
      // the exact one.
      v.number = static_cast<double>(v.integer);
    } else if (item.is_number()) {
      // Takes floating values and whole numbers too large for int64: 9223372036854775808 is one
      // past the maximum and becomes a double. GetInt gives its default for this kind, even for
      // 2.0.
      v.kind = Value::Kind::Number;
      v.number = item.get<double>();
    } else {
      // Null, arrays and nested objects end here. The line names the key but not the value, and
      // the loop goes on with the next key.
      Error("settings: " + name + ": key '" + key + "' must be a string, number or bool");
      ok = false;
      continue;
    }
    // The earlier entry may come from another file, from a previous load of this one, or from Set,
    // whose source reads "command line".
    if (const auto it = values_.find(key); it != values_.end()) {
      Error("settings: key '" + key + "' in " + name + " is already set by " + it->second.source +
            "; keeping the first");
      ok = false;
      continue;
    }
    values_.emplace(key, std::move(v));
  }
  return ok;
}

// The value is stored as text whatever it looks like, and the getter decides its type: "1" reads
// as 1 from GetInt, 1.0 from GetFloat and true from GetBool.
void Settings::Set(std::string_view key, std::string_view value) {
  Value v;
  v.kind = Value::Kind::Text;
  v.text = std::string(value);
  v.source = "command line";
  if (auto it = values_.find(key); it != values_.end())
    it->second = std::move(v);
  else
    values_.emplace(std::string(key), std::move(v));
}

bool Settings::SetFromArgument(std::string_view keyEqualsValue) {
  const auto eq = keyEqualsValue.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    Error("settings: --setting expects KEY=VALUE");
    return false;
  }
  // Splits at the first '=', so "a=b=c" sets `a` to "b=c", and "a=" stores an empty text, which
  // still counts as set.
  Set(keyEqualsValue.substr(0, eq), keyEqualsValue.substr(eq + 1));
  return true;
}

bool Settings::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

// Returns copies in the map's sorted order, so later changes to the settings do not affect the
// list.
std::vector<std::string> Settings::Keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(key);
  return out;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const Value& v = it->second;
  switch (v.kind) {
    case Value::Kind::Text:
      // An empty text is returned as it is; the default is for absent keys.
      return v.text;
    case Value::Kind::Bool:
      return v.flag ? "true" : "false";
    case Value::Kind::Integer:
      return std::to_string(v.integer);
    case Value::Kind::Number:
      return ShortestText(v.number);
  }
  return std::string(defaultValue);
}

std::int32_t Settings::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const Value& v = it->second;
  // Parsed as 64 bits and then range-checked: "3000000000" parses, fails FitsInt32 and gives the
  // default.
  std::int64_t parsed = 0;
  switch (v.kind) {
    case Value::Kind::Integer:
      return FitsInt32(v.integer) ? static_cast<std::int32_t>(v.integer) : defaultValue;
    case Value::Kind::Text:
      return ParseWhole(v.text, parsed) && FitsInt32(parsed) ? static_cast<std::int32_t>(parsed)
                                                             : defaultValue;
    // A fraction is not truncated and a bool does not count as 0 or 1; both give the default.
    case Value::Kind::Number:
    case Value::Kind::Bool:
      break;
  }
  return defaultValue;
}

float Settings::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const Value& v = it->second;
  double parsed = 0;
  float out = defaultValue;
  switch (v.kind) {
    case Value::Kind::Integer:
    case Value::Kind::Number:
      return ToFloat(v.number, out) ? out : defaultValue;
    case Value::Kind::Text:
      return ParseWhole(v.text, parsed) && ToFloat(parsed, out) ? out : defaultValue;
    case Value::Kind::Bool:
      break;
  }
  return defaultValue;
}

bool Settings::GetBool(std::string_view key, bool defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const Value& v = it->second;
  switch (v.kind) {
    case Value::Kind::Bool:
      return v.flag;
    case Value::Kind::Integer:
      // Integers other than 0 and 1 are not taken as true: 2 gives the default.
      return v.integer == 1 ? true : v.integer == 0 ? false : defaultValue;
    case Value::Kind::Text: {
      // Lower-cases a copy, so "ON" and "Yes" match while GetString still returns the original
      // spelling. Spaces are not trimmed, so " on" gives the default.
      std::string t = v.text;
      std::transform(t.begin(), t.end(), t.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
      if (t == "false" || t == "0" || t == "no" || t == "off") return false;
      return defaultValue;
    }
    case Value::Kind::Number:
      break;
  }
  return defaultValue;
}

}  // namespace engine
