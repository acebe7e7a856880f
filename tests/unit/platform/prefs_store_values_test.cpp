/*
 * Checks what values and keys look like after a trip through the prefs store, mostly by writing
 * with one store, destroying it and reading with a second one on the same file. The fixture keeps
 * one folder and one log for the length of a test, so successive stores share both. The inner
 * braces matter: they close the first store before the next opens. A last test uses a store with
 * no file at all.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/platform/prefs_store.h"
#include "test_folder.h"

namespace {

using engine::PrefsStore;

class PrefsStoreValues : public ::testing::Test {
 protected:
  std::unique_ptr<PrefsStore> Open() {
    return std::make_unique<PrefsStore>(folder / "prefs.db", &captured.log);
  }
  // Makes silence in the log a condition of every test on this fixture. The streamed front() is
  // evaluated just when the check fails, so it is not called on an empty list.
  void TearDown() override { EXPECT_TRUE(captured.errors.empty()) << captured.errors.front(); }

  TestFolder folder;
  CapturedLog captured;
};

TEST_F(PrefsStoreValues, EachTypeComesBackAfterReopen) {
  {
    auto prefs = Open();
    ASSERT_TRUE(prefs->IsPersistent());
    prefs->SetInt("max", std::numeric_limits<std::int32_t>::max());
    prefs->SetInt("min", std::numeric_limits<std::int32_t>::min());
    prefs->SetFloat("tenth", 0.1f);
    prefs->SetFloat("negative", -1234.5678f);
    prefs->SetString("text", "héllo, wörld");
    prefs->SetString("empty", "");
  }
  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(prefs->GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(prefs->GetFloat("tenth"), 0.1f);  // bit-exact, not merely near
  EXPECT_EQ(prefs->GetFloat("negative"), -1234.5678f);
  EXPECT_EQ(prefs->GetString("text"), "héllo, wörld");
  // An empty string is a stored value, not an absent key, so the default in the next check must
  // not appear.
  EXPECT_TRUE(prefs->HasKey("empty"));
  EXPECT_EQ(prefs->GetString("empty", "default"), "");
}

TEST_F(PrefsStoreValues, AbsentOrOtherTypedKeyGivesTheDefault) {
  auto prefs = Open();
  prefs->SetString("name", "7");
  prefs->SetInt("count", 3);
  EXPECT_EQ(prefs->GetInt("missing", 42), 42);
  // The string "7" is not converted to a number; a type mismatch is treated like a missing key.
  EXPECT_EQ(prefs->GetInt("name", -1), -1);
  EXPECT_EQ(prefs->GetFloat("count", 0.5f), 0.5f);
  EXPECT_EQ(prefs->GetString("count", "none"), "none");
  EXPECT_FALSE(prefs->HasKey("missing"));
}

TEST_F(PrefsStoreValues, LatestWriteWinsAndAnotherTypeReplacesTheValue) {
  {
    auto prefs = Open();
    prefs->SetInt("level", 3);
    prefs->SetInt("level", 9);
    prefs->SetInt("mixed", 5);
    prefs->SetString("mixed", "five");
  }
  auto prefs = Open();
  EXPECT_EQ(prefs->GetInt("level"), 9);
  EXPECT_EQ(prefs->GetString("mixed"), "five");
  EXPECT_EQ(prefs->GetInt("mixed", -1), -1);
  // Four writes to two keys leave two entries: a new type replaces the old value and does not sit
  // beside it.
  ASSERT_EQ(prefs->All().size(), 2u);
}

TEST_F(PrefsStoreValues, AllListsEveryKeyWithItsType) {
  auto prefs = Open();
  prefs->SetString("b", "text");
  prefs->SetInt("a", 3);
  prefs->SetFloat("c", 1.5f);

  // The keys were written as b, a, c, so reading a, b, c back shows that the list is sorted by
  // key.
  const auto all = prefs->All();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].key, "a");
  EXPECT_EQ(std::get<std::int32_t>(all[0].value), 3);
  EXPECT_EQ(std::get<std::string>(all[1].value), "text");
  EXPECT_EQ(std::get<float>(all[2].value), 1.5f);

  const nlohmann::json dump = prefs->ToJson();
  EXPECT_EQ(dump, nlohmann::json::parse(R"({"a": 3, "b": "text", "c": 1.5})"));
  // The JSON comparison treats 3 and 3.0 as equal, so the integer type needs a check of its own.
  EXPECT_TRUE(dump["a"].is_number_integer());
}

TEST_F(PrefsStoreValues, DeletionsPersist) {
  {
    auto prefs = Open();
    prefs->SetInt("keep", 1);
    prefs->SetInt("drop", 2);
    prefs->DeleteKey("drop");
    // Deleting an absent key must not log an error, which TearDown would report.
    prefs->DeleteKey("never-there");
  }
  {
    auto prefs = Open();
    EXPECT_TRUE(prefs->HasKey("keep"));
    EXPECT_FALSE(prefs->HasKey("drop"));
    prefs->DeleteAll();
    EXPECT_TRUE(prefs->All().empty());
  }
  EXPECT_TRUE(Open()->All().empty());
}

TEST_F(PrefsStoreValues, KeysWithQuotesAndSqlRoundTrip) {
  // The explicit length of 10 carries the zero byte into the key; without it the string would end
  // after "nul". The empty key counts as a valid one too.
  const std::string keys[] = {
      "it's",
      "\"quoted\"",
      "x'); DROP TABLE prefs; --",
      "a%_b*?[]",
      "semi;colon\nnew line",
      std::string("nul\0inside", 10),
      "",
  };
  {
    auto prefs = Open();
    prefs->SetInt("plain", 1);
    for (std::size_t i = 0; i < std::size(keys); ++i)
      prefs->SetString(keys[i], "value " + std::to_string(i));
  }
  auto prefs = Open();
  for (std::size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(prefs->GetString(keys[i]), "value " + std::to_string(i)) << "key #" << i;
  EXPECT_EQ(prefs->GetInt("plain"), 1);
  // Seven special keys and "plain" make eight entries, so no two keys merged and the SQL text did
  // not drop the table.
  EXPECT_EQ(prefs->All().size(), std::size(keys) + 1);
  // Would be true if the key with the zero byte had been cut short on its way to the file.
  EXPECT_FALSE(prefs->HasKey("nul"));
}

TEST(PrefsStoreMemory, WorksWithoutAFile) {
  // Without a path nothing is persistent, yet replacing a value by another type and deleting must
  // work as they do with a file.
  PrefsStore prefs;
  EXPECT_FALSE(prefs.IsPersistent());
  prefs.SetInt("a", 4);
  prefs.SetString("a", "four");
  EXPECT_EQ(prefs.GetString("a"), "four");
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("a"));
}

}  // namespace
