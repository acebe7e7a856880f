/*
 * Runs the SQLite writer against a real database file, first with its default commit mode and then
 * committing on the owner's thread. Changes are queued as functions on the connection and
 * committed by a flush, by the end of a frame or by closing the writer. The fixture owns the
 * connection, so each writer lives in an inner block and is gone before the connection closes.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "engine/platform/sqlite_file.h"
#include "engine/platform/sqlite_file_writer.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::sqlite_file::Change;
using engine::sqlite_file::CommitOn;
using engine::sqlite_file::Writer;

// The function keeps the pointer, not a copy of the text, so sql has to outlive the queued change;
// string literals do.
Change Insert(const char* what, const char* sql) {
  return {what, [sql](sqlite3* db) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }};
}

std::string Rows(sqlite3* db) {
  std::string why;
  return engine::sqlite_file::QueryText(db, "SELECT group_concat(v, ',') FROM t", why)
      .value_or("?");
}

class SqliteFileWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_EQ(engine::sqlite_file::OpenChecked(file, db, why), engine::sqlite_file::Fault::None);
    ASSERT_TRUE(engine::sqlite_file::UseDurableJournal(db, "test", nullptr, why));
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (v INTEGER NOT NULL)", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  void TearDown() override { engine::sqlite_file::Close(db); }

  TestFolder folder;
  // Initialised from folder, so it must stay declared after it.
  fs::path file = folder / "store.db";
  sqlite3* db = nullptr;
  CapturedLog captured;
};

// A change the file can never take is dropped with a line of its own; the changes around it
// are kept, in order.
TEST_F(SqliteFileWriter, AChangeThatCanNeverBeStoredDoesNotHoldUpTheOthers) {
  {
    Writer writer(db, "test", file, &captured.log);
    writer.Queue(Insert("the first", "INSERT INTO t VALUES (1)"));
    writer.Queue(Insert("a missing value", "INSERT INTO t VALUES (NULL)"));
    writer.Queue(Insert("the third", "INSERT INTO t VALUES (3)"));
    EXPECT_TRUE(writer.Flush());
    writer.Read([](sqlite3* handle) { EXPECT_EQ(Rows(handle), "1,3"); });
  }
  // Checked after the block, so lines logged while the writer closes would be counted too.
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_EQ(captured.errors[0].rfind("test: cannot store a missing value (NOT NULL", 0), 0u)
      << captured.errors[0];
}

// Without a thread (the browser) the frame commits: what it queued lands at its end, all of
// it, readable by another connection; nothing is written before.
TEST_F(SqliteFileWriter, OnTheOwnersThreadTheFrameCommitsWhatItQueued) {
  // A second connection sees only what has been committed, whereas db would also show its own open
  // transaction.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  {
    Writer writer(db, "test", file, &captured.log, CommitOn::OwnerThread);
    writer.Queue(Insert("the first", "INSERT INTO t VALUES (1)"));
    writer.Queue(Insert("the second", "INSERT INTO t VALUES (2)"));
    EXPECT_EQ(Rows(other), "") << "committed before the frame ended";
    Writer::ReportEach();
    EXPECT_EQ(Rows(other), "1,2");
    // No frame ends after this one, so only the writer's destructor can commit it.
    writer.Queue(Insert("the third", "INSERT INTO t VALUES (3)"));
  }
  EXPECT_EQ(Rows(other), "1,2,3") << "closing saves what the last frame queued";
  EXPECT_TRUE(captured.errors.empty());
  sqlite3_close(other);
}

}  // namespace
