// Reading JSON from outside: a deep document is refused before it is built, and every
// failure of the parser comes back as a value with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/json_text.h"

namespace {

using engine::JsonReadError;
using engine::kMaxJsonDepth;
using engine::ReadJson;

// Feeds ReadJson documents that it must refuse and others that it must accept. Nested builds text
// of a chosen depth by repeating an opening and a closing piece around an inner value; the table
// of refusals and the test at the limit both use it. A failed read returns an empty result and
// fills a JsonReadError, whose kind, byte, detail and short reason are checked separately. The
// last test covers the options, namely comments and the callback for root keys.
std::string Nested(int depth, const std::string& open, const std::string& close,
                   const std::string& inner = "") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

struct Refused {
  const char* label;
  std::string text;
  JsonReadError::Kind kind;
  // Only a part of Reason() that must occur in it, so a row may give less than the full wording.
  const char* reason;
};

TEST(JsonText, HostileDocumentsAreRefusedWithAReason) {
  // The unfinished row shows that depth is reported ahead of the missing brackets. 1e400 and
  // -1e309 are well-formed JSON, but lie past the largest double, about 1.8e308.
  const Refused cases[] = {
      {"100000 nested arrays", Nested(100000, "[", "]"), JsonReadError::Kind::TooDeep,
       "nested deeper than 64 levels"},
      {"60000 nested objects", Nested(60000, R"({"a":)", "}", "1"), JsonReadError::Kind::TooDeep,
       "nested deeper than 64 levels"},
      {"one past the limit", Nested(kMaxJsonDepth + 1, "[", "]"), JsonReadError::Kind::TooDeep,
       "nested deeper than"},
      {"deep and unfinished", Nested(100000, "[", ""), JsonReadError::Kind::TooDeep,
       "nested deeper than"},
      {"a number past double range", R"({"k": 1e400})", JsonReadError::Kind::NumberOutOfRange,
       "a number is out of range"},
      {"a negative one", "[-1e309]", JsonReadError::Kind::NumberOutOfRange,
       "a number is out of range"},
      {"broken", R"({"k": )", JsonReadError::Kind::Syntax, "not valid JSON"},
      {"comment where none is allowed", "// note\n{}", JsonReadError::Kind::Syntax,
       "not valid JSON"},
      {"empty", "", JsonReadError::Kind::Syntax, "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh error for each row, so that a kind left from the row before cannot pass for this
    // one.
    JsonReadError error;
    EXPECT_FALSE(ReadJson(c.text, &error));
    EXPECT_EQ(error.kind, c.kind);
    EXPECT_NE(error.Reason().find(c.reason), std::string::npos) << error.Reason();
  }
}

TEST(JsonText, ADocumentAtTheLimitReadsWhole) {
  const auto arrays = ReadJson(Nested(kMaxJsonDepth, "[", "]", "7"));
  ASSERT_TRUE(arrays);
  const nlohmann::json* at = &*arrays;
  // It starts on the outermost array, so a depth of 64 takes 63 steps to reach the innermost one,
  // which holds the 7.
  for (int i = 1; i < kMaxJsonDepth; ++i) at = &(*at)[0];
  EXPECT_EQ((*at)[0], 7);
  EXPECT_TRUE(ReadJson(Nested(kMaxJsonDepth, R"({"a": )", "}", "null")));
}

TEST(JsonText, ErrorsSayWhereAndWhatTheParserSaw) {
  const std::string text = "{\n  \"k\": tru\n}";
  JsonReadError error;
  ASSERT_FALSE(ReadJson(text, &error));
  const auto at = engine::PositionOf(text, error.byte);
  EXPECT_EQ(at.line, 2u);
  EXPECT_NE(error.detail.find("invalid literal"), std::string::npos) << error.detail;
  EXPECT_EQ(error.detail.find("json.exception"), std::string::npos) << error.detail;
  // The short reason never quotes the text, which may hold a secret.
  EXPECT_EQ(error.Reason().find("tru"), std::string::npos);
}

TEST(JsonText, CommentsWhenAskedAndEveryRootKeyInOrder) {
  engine::JsonReadOptions options;
  options.allowComments = true;
  std::vector<std::string> keys;
  options.onRootKey = [&](const std::string& key) { keys.push_back(key); };
  const auto doc = ReadJson("// a level\n{\"b\": {\"inner\": 1}, \"a\": 2, \"b\": 3}", nullptr, options);
  ASSERT_TRUE(doc);
  // The key inside the nested object is not reported, while the repeated b is reported both times.
  // The document itself keeps only the later value, 3.
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "b"}));
  EXPECT_EQ((*doc)["b"], 3);
}

}  // namespace
