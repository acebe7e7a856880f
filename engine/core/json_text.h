#pragma once
// Every JSON the game reads (authored files, settings, remote answers, stored records) goes
// through ReadJson: a document nested deeper than kMaxJsonDepth is refused while it is
// read, before a deep tree exists for recursive code (ours or the library's) to fall over,
// and every parser failure, a number past double range included, comes back as a value.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Arrays and objects inside each other; the deepest authored file has about 15.
inline constexpr int kMaxJsonDepth = 64;

struct JsonReadError {
  enum class Kind { Syntax, NumberOutOfRange, TooDeep };
  Kind kind = Kind::Syntax;
  std::size_t byte = 0;  // where a syntax error or a bad number is, from 0
  // The parser's own words; they may quote the text, so not for secrets.
  std::string detail;
  // A short reason that never quotes the text.
  [[nodiscard]] std::string Reason() const;
};

struct JsonReadOptions {
  bool allowComments = false;
  // Called for every key of the outermost object as it is read, repeats included.
  std::function<void(const std::string& key)> onRootKey;
};

[[nodiscard]] std::optional<nlohmann::json> ReadJson(std::string_view text,
                                                    JsonReadError* error = nullptr,
                                                    const JsonReadOptions& options = {});

// 1-based line and column of a byte offset, for authored files.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};
[[nodiscard]] TextPosition PositionOf(std::string_view text, std::size_t byte);

}  // namespace engine
