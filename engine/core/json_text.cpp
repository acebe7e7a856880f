/*
 * Parses JSON text into a tree with a limit on nesting, and turns a byte offset into a line and
 * column. ReadJson has the library's event parser call DepthLimitedBuilder, which hands the events
 * on to the library's own tree builder. A syntax or number error is written to the caller's error
 * as it happens. Excess depth only sets a flag, which ReadJson turns into an error once the parse
 * has stopped.
 */
#include "engine/core/json_text.h"

#include <algorithm>

namespace engine {

namespace {

using json = nlohmann::json;

// Builds the tree like the library's own parse, counting how deep it is inside.
class DepthLimitedBuilder {
 public:
  DepthLimitedBuilder(json& root, const JsonReadOptions& options, JsonReadError& error)
      : dom_(root, false), options_(options), error_(error) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) {
    return dom_.number_float(v, s);
  }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
  bool key(json::string_t& k) {
    // Depth 1 is directly inside the outermost container: for {"a": {"b": 1}} the callback gets a
    // but not b.
    if (depth_ == 1 && options_.onRootKey) options_.onRootKey(k);
    return dom_.key(k);
  }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t byte, const std::string& /*token*/, const Exception& e) {
    error_.byte = byte > 0 ? byte - 1 : 0;  // the library counts one past the character
    error_.kind = e.id == 406 ? JsonReadError::Kind::NumberOutOfRange : JsonReadError::Kind::Syntax;
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
    if (const auto close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    // Parse errors also lose their line and column, so the example above ends up as "syntax error
    // ...". Other errors keep all that follows the bracket.
    if (what.starts_with("parse error"))
      if (const auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    error_.detail = std::move(what);
    return false;
  }

  [[nodiscard]] bool TooDeep() const noexcept { return tooDeep_; }

 private:
  // Returning false ends the parse without a call to parse_error, so tooDeep_ is the only trace of
  // the cause.
  bool Enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    tooDeep_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  const JsonReadOptions& options_;
  JsonReadError& error_;
  int depth_ = 0;
  bool tooDeep_ = false;
};

}  // namespace

std::string JsonReadError::Reason() const {
  switch (kind) {
    case Kind::NumberOutOfRange: return "a number is out of range";
    case Kind::TooDeep: return "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    case Kind::Syntax: break;
  }
  return "not valid JSON";
}

// The error may be null and is left untouched on success. Parsing is strict: anything but white
// space (or allowed comments) after the value fails.
std::optional<json> ReadJson(std::string_view text, JsonReadError* error,
                             const JsonReadOptions& options) {
  JsonReadError local;
  JsonReadError& out = error ? *error : local;
  json root;
  DepthLimitedBuilder builder(root, options, out);
  const bool ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json,
                                  true, options.allowComments);
  if (ok) return root;
  if (builder.TooDeep()) {
    out.kind = JsonReadError::Kind::TooDeep;
    out.detail = out.Reason();
  }
  return std::nullopt;
}

// Columns count bytes, not characters. In "{\n  x", byte 4 is the x: the newline resets the column
// to 1 and the two spaces bring it to 3. An offset past the end gives the end's position.
TextPosition PositionOf(std::string_view text, std::size_t byte) {
  TextPosition at;
  const std::size_t end = std::min(text.size(), byte);
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return at;
}

}  // namespace engine
