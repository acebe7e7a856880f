/*
 * Exercises the settings loader on folders of JSON files, on command line arguments and on single
 * texts. The folder tests write their files first, load the folder once and then read values back
 * through the typed getters, while the captured log shows what was refused. A refusal makes the
 * load return false and adds an error line, yet the values that were fine stay readable. Where a
 * text carries a secret, the tests also check that it stays out of the log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/settings.h"
#include "test_folder.h"

namespace {

class SettingsFiles : public ::testing::Test {
 protected:
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before a
  // test loads the folder.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name) << text;
  }
  TestFolder folder;
  CapturedLog captured;
  // Declared after captured because it is built with a pointer to that log, which has to outlive
  // it.
  engine::Settings settings{&captured.log};
};

TEST_F(SettingsFiles, ReadsEveryJsonFileOfTheFolder) {
  Write("a.json", R"({"title": "Spinsight", "spacing": 30, "volume": 0.75, "debugger": true})");
  Write("b.json", R"({"banner_unit": "unit-b"})");
  Write("notes.txt", R"({"ignored": 1})");
  EXPECT_TRUE(settings.LoadFolder(folder.Path()));
  EXPECT_TRUE(captured.errors.empty());

  EXPECT_EQ(settings.GetString("title"), "Spinsight");
  EXPECT_EQ(settings.GetInt("spacing"), 30);
  EXPECT_FLOAT_EQ(settings.GetFloat("volume"), 0.75f);
  EXPECT_TRUE(settings.GetBool("debugger"));
  EXPECT_EQ(settings.GetString("banner_unit"), "unit-b");
  EXPECT_FALSE(settings.Has("ignored"));
  // A missing key gives the caller's default.
  EXPECT_EQ(settings.GetInt("absent", -3), -3);
}

TEST_F(SettingsFiles, ADuplicateKeyIsAnErrorAndTheFirstFileKeepsIt) {
  Write("a.json", R"({"sdk_key": "first", "other": 1})");
  Write("b.json", R"({"sdk_key": "second"})");
  EXPECT_FALSE(settings.LoadFolder(folder.Path()));
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_NE(captured.errors[0].find("sdk_key"), std::string::npos);
  // The values themselves may be secrets and stay out of the log.
  EXPECT_EQ(captured.errors[0].find("second"), std::string::npos);
  EXPECT_EQ(settings.GetString("sdk_key"), "first");
  EXPECT_EQ(settings.GetInt("other"), 1);
}

TEST_F(SettingsFiles, ADuplicateKeyInsideOneFileIsAnError) {
  Write("a.json", R"({"spacing": 30, "spacing": 40})");
  EXPECT_FALSE(settings.LoadFolder(folder.Path()));
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_NE(captured.errors[0].find("spacing"), std::string::npos);
}

TEST_F(SettingsFiles, BadFilesAreReportedAndTheRestStillLoads) {
  Write("1-broken.json", R"({"secret_token": "abc)");
  Write("2-nested.json", R"({"list": [1, 2], "ok": "yes"})");
  Write("3-array.json", R"([1, 2])");
  Write("4-good.json", R"({"good": 5})");
  // Three refusals of different reach: the first file fails as a whole, the second loses only its
  // list and keeps "ok", and the third has no keys because its top level is an array.
  EXPECT_FALSE(settings.LoadFolder(folder.Path()));
  EXPECT_EQ(captured.errors.size(), 3u);
  for (const auto& line : captured.errors) EXPECT_EQ(line.find("abc"), std::string::npos);
  EXPECT_FALSE(settings.Has("list"));
  EXPECT_TRUE(settings.GetBool("ok"));
  EXPECT_EQ(settings.GetInt("good"), 5);
}

// Whatever the parser makes of a file, the loader reports it as one line and carries on.
TEST_F(SettingsFiles, EveryUnreadableFileIsOneLineAndTheOthersStillLoad) {
  struct Unreadable {
    const char* file;
    std::string text;
    const char* reason;
  };
  const Unreadable cases[] = {
      {"a-huge.json", R"({"secret_token": "abc", "spacing": 1e400})", "a number is out of range"},
      {"b-tiny.json", R"({"secret_token": "abc", "spacing": -1e999})", "a number is out of range"},
      {"c-deep.json", R"({"secret_token": "abc", "x": )" + std::string(100000, '[') +
                          std::string(100000, ']') + "}",
       "nested deeper than 64 levels"},
      {"d-broken.json", R"({"secret_token": "abc", )", "not valid JSON"},
  };
  for (const auto& c : cases) Write(c.file, c.text);
  Write("z-good.json", R"({"good": 5})");
  EXPECT_FALSE(settings.LoadFolder(folder.Path()));
  // The names start with a to d so that the errors come in the order of the cases, which lets the
  // loop match them by index.
  ASSERT_EQ(captured.errors.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string& line = captured.errors[i];
    // Searching backwards from position 0 can only match at the start, so this tests a prefix and
    // leaves the rest of the line free.
    EXPECT_EQ(line.rfind(std::string("settings: ") + cases[i].file + ": " + cases[i].reason, 0), 0u)
        << line;
    EXPECT_EQ(line.find("abc"), std::string::npos) << line;
  }
  EXPECT_FALSE(settings.Has("secret_token"));
  EXPECT_EQ(settings.GetInt("good"), 5);
}

TEST_F(SettingsFiles, CommandLineOverridesReplaceFileValues) {
  Write("a.json", R"({"spacing": 30, "fail_loads": false})");
  ASSERT_TRUE(settings.LoadFolder(folder.Path()));
  EXPECT_TRUE(settings.SetFromArgument("spacing=5"));
  EXPECT_TRUE(settings.SetFromArgument("fail_loads=true"));
  // Only the first equals sign separates key from value; the one in the address's query belongs to
  // the value.
  EXPECT_TRUE(settings.SetFromArgument("address=http://host/a?b=c"));
  EXPECT_FALSE(settings.SetFromArgument("no-equals-sign"));
  EXPECT_FALSE(settings.SetFromArgument("=value"));
  // Each of the two refused arguments adds one line.
  EXPECT_EQ(captured.errors.size(), 2u);

  EXPECT_EQ(settings.GetInt("spacing"), 5);
  EXPECT_TRUE(settings.GetBool("fail_loads"));
  EXPECT_EQ(settings.GetString("address"), "http://host/a?b=c");
}

struct Conversion {
  const char* json;
  const char* asString;
  int asInt;      // with default -1
  float asFloat;  // with default -1
  int asBool;     // with default false: 0, 1; 2 means "gave the default"
};

// A conversion that would lose the meaning gives the default: 2.5 is not cut to 2, 4294967296 is
// too large for an int but fits a float, and 1e300 is too large for both. A leading space spoils a
// number, and only 0 and 1 among the numbers count as a bool.
TEST_F(SettingsFiles, ValuesConvertOnlyWhenTheyMeanIt) {
  const Conversion cases[] = {
      {R"("12")", "12", 12, 12.0f, 2},
      {R"("1")", "1", 1, 1.0f, 1},
      {R"("off")", "off", -1, -1.0f, 0},
      {R"(" 12")", " 12", -1, -1.0f, 2},
      {"7", "7", 7, 7.0f, 2},
      {"0", "0", 0, 0.0f, 0},
      {"2.5", "2.5", -1, 2.5f, 2},
      {"true", "true", -1, -1.0f, 1},
      {"4294967296", "4294967296", -1, 4294967296.0f, 2},
      {"1e300", "1e+300", -1, -1.0f, 2},
      {R"("-1e300")", "-1e300", -1, -1.0f, 2},
  };
  for (const auto& c : cases) {
    // A new object for each case, since every case uses the key "k" and a shared one would already
    // hold it.
    engine::Settings s(&captured.log);
    ASSERT_TRUE(s.LoadText(std::string(R"({"k": )") + c.json + "}", "case")) << c.json;
    EXPECT_EQ(s.GetString("k"), c.asString) << c.json;
    EXPECT_EQ(s.GetInt("k", -1), c.asInt) << c.json;
    EXPECT_FLOAT_EQ(s.GetFloat("k", -1.0f), c.asFloat) << c.json;
    const bool expected = c.asBool == 1;
    EXPECT_EQ(s.GetBool("k", false), expected) << c.json;
    // With false as the default, a refused value looks the same as a real false; asking again with
    // true tells them apart.
    if (c.asBool == 2) {
      EXPECT_TRUE(s.GetBool("k", true)) << c.json;
    }
  }
}

TEST(SettingsBundled, GameSettingsLoadCleanly) {
  CapturedLog captured;
  engine::Settings settings(&captured.log);
  EXPECT_TRUE(settings.LoadFolder(std::filesystem::path(SPINSIGHT_DATA_DIR) / "settings"));
  EXPECT_TRUE(captured.errors.empty());
  EXPECT_EQ(settings.GetString("window_title"), "Spinsight");
}

}  // namespace
