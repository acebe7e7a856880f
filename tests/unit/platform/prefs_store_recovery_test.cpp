/*
 * Puts unusable files where the prefs store expects its database and checks that it moves them
 * aside and starts again with a working one. Each broken case gets a stale journal as well, then
 * one store opens, writes and closes, and a second one reads the value back. The remaining tests
 * mark the limits of this recovery: a healthy file and a locked one must not be moved, and a
 * location that cannot hold a file leaves the store in memory.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/prefs_store.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// ASSERT in a helper returns from the helper alone; the calling test goes on, though it is marked
// as failed.
void MakeDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// The prefix also matches journals that were set aside, so one broken store can give several
// paths.
std::vector<fs::path> SetAsideFiles(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with("prefs.db.corrupt-")) out.push_back(e.path());
  return out;
}

struct BrokenStore {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*make)(const fs::path& file);
};

// The cases range from bytes that SQLite cannot read, through valid databases with the wrong
// tables, to a path that is not a regular file.
const BrokenStore kBrokenStores[] = {
    {"garbage bytes",
     [](const fs::path& f) { WriteBytes(f, std::string(4096, '\x5a') + "not a database"); }},
    {"truncated header", [](const fs::path& f) { WriteBytes(f, "SQLite format 3"); }},
    {"prefs table of another shape",
     [](const fs::path& f) {
       MakeDatabase(f, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);");
     }},
    {"only someone else's table",
     [](const fs::path& f) { MakeDatabase(f, "CREATE TABLE scores (player TEXT, points INT);"); }},
    {"a folder in its place", [](const fs::path& f) { fs::create_directory(f); }},
};

class PrefsStoreRecovery : public ::testing::TestWithParam<BrokenStore> {};

TEST_P(PrefsStoreRecovery, BrokenFileIsSetAsideAndDefaultsComeBack) {
  TestFolder folder;
  const auto file = folder / "prefs.db";
  GetParam().make(file);
  // Written after make(), so that the SQLite connection some cases use to build their file has
  // closed and never meets this journal.
  WriteBytes(folder / "prefs.db-wal", "stale journal");

  CapturedLog captured;
  {
    engine::PrefsStore prefs(file, &captured.log);
    EXPECT_EQ(captured.errors.size(), 1u);
    // Recovery has to end with a new file at the same path, not with a store that lives in memory.
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_TRUE(prefs.All().empty());
    EXPECT_EQ(prefs.GetInt("BiggestPlayLevelKey", 1), 1);
    prefs.SetInt("BiggestPlayLevelKey", 4);
  }
  // The broken file and its journal are kept for a look, not deleted.
  const auto aside = SetAsideFiles(folder.Path());
  // One for the database and one for its journal; the check allows for more.
  EXPECT_GE(aside.size(), 2u);
  bool keptJournal = false;
  for (const auto& p : aside) {
    if (!p.filename().string().ends_with("-wal")) continue;
    std::ifstream in(p, std::ios::binary);
    keptJournal = std::string(std::istreambuf_iterator<char>(in), {}) == "stale journal";
  }
  EXPECT_TRUE(keptJournal);

  // The fresh store is a working one.
  CapturedLog again;
  engine::PrefsStore reopened(file, &again.log);
  EXPECT_TRUE(again.errors.empty());
  EXPECT_EQ(reopened.GetInt("BiggestPlayLevelKey"), 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreRecovery, ::testing::ValuesIn(kBrokenStores),
                         [](const auto& info) {
                           // Test names may hold just letters, digits and underscores, so "only
                           // someone else's table" becomes "only_someone_else_s_table".
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(PrefsStoreRecoveryGood, AHealthyFileIsNotTouched) {
  TestFolder folder;
  const auto file = folder / "prefs.db";
  { engine::PrefsStore(file).SetString("adsInfor0", "{}"); }
  CapturedLog captured;
  engine::PrefsStore prefs(file, &captured.log);
  EXPECT_TRUE(captured.errors.empty());
  EXPECT_EQ(prefs.GetString("adsInfor0"), "{}");
  EXPECT_TRUE(SetAsideFiles(folder.Path()).empty());
}

TEST(PrefsStoreRecoveryGood, UnwritableLocationFallsBackToMemory) {
  TestFolder folder;
  // A regular file stands where the path needs a folder, so the open fails whatever rights the
  // user running the test has.
  WriteBytes(folder / "file", "x");
  CapturedLog captured;
  engine::PrefsStore prefs(folder / "file" / "prefs.db", &captured.log);
  EXPECT_FALSE(prefs.IsPersistent());
  EXPECT_EQ(captured.errors.size(), 1u);
  // Stores 0 and reads with a default of 1, so the result shows that the value was kept in memory.
  prefs.SetInt("SoundKey", 0);
  EXPECT_EQ(prefs.GetInt("SoundKey", 1), 0);
}

}  // namespace

namespace {

// A store held by another process is not broken: it must not be set aside.
TEST(PrefsStoreRecoveryGood, AFileLockedByAnotherConnectionIsLeftAlone) {
  TestFolder folder;
  const auto file = folder / "prefs.db";
  { engine::PrefsStore(file).SetInt("BiggestPlayLevelKey", 6); }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  // BEGIN EXCLUSIVE takes the lock at once, without waiting for a first write, so the store meets
  // a locked file as it opens.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);

  CapturedLog captured;
  {
    engine::PrefsStore prefs(file, &captured.log);
    EXPECT_FALSE(prefs.IsPersistent());
    EXPECT_EQ(captured.errors.size(), 1u);
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  // In exclusive locking mode the commit does not give up the file lock; closing the connection
  // does, and the last open below depends on it.
  sqlite3_close(holder);
  EXPECT_TRUE(SetAsideFiles(folder.Path()).empty());
  EXPECT_EQ(engine::PrefsStore(file).GetInt("BiggestPlayLevelKey"), 6);
}

}  // namespace
