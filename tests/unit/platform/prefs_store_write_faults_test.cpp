#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/platform/prefs_store.h"
#include "engine/platform/sqlite_file_writer.h"
#include "store_faults.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace store_faults;
using engine::sqlite_file::CommitOn;

constexpr const char* kLevel = "BiggestPlayLevelKey";

bool Contains(const std::string& line, const char* part) {
  return line.find(part) != std::string::npos;
}

struct WriteFault {
  const char* name;
  // Starts the fault in the session's process; returns what ends it.
  std::function<std::function<void()>(const fs::path& file)> begin;
  const char* line;  // in the one line that says the writes wait
};

void PrintTo(const WriteFault& fault, std::ostream* out) { *out << fault.name; }

// Each fault with the writer on a thread of its own and on the owner's thread (the browser's).
struct Where {
  const char* name;
  CommitOn where;
};
const Where kWheres[] = {{"writer_thread", CommitOn::WriterThread},
                         {"owner_thread", CommitOn::OwnerThread}};

std::string CaseName(const WriteFault& fault, const Where& where) {
  return std::string(fault.name) + "_" + where.name;
}

const WriteFault kWriteFaults[] = {
    {"held_by_another_process",
     [](const fs::path& file) {
       auto holder = std::make_shared<Holder>(file, false);
       return std::function<void()>([holder] { holder->Release(); });
     },
     "is busy (database is locked); changes wait in memory"},
    {"disk_full",
     [](const fs::path&) {
       FillDisk();
       return std::function<void()>(FreeDisk);
     },
     "(disk I/O error); changes wait in memory and are tried again"},
};

class PrefsStoreWriteFaults
    : public ::testing::TestWithParam<std::tuple<WriteFault, Where>> {};

// The writes go on while the file refuses them: the session keeps its values, the log says
// once that they wait, and they reach the disk once it takes them again.
TEST_P(PrefsStoreWriteFaults, WritesWaitAndReachTheDiskOnceItTakesThemAgain) {
  // Named, not bound: a lambda below uses both (clang 14 cannot capture a binding).
  const WriteFault& fault = std::get<0>(GetParam());
  const Where& where = std::get<1>(GetParam());
  TestFolder folder;
  const fs::path file = folder / "prefs.db";
  { engine::PrefsStore(file).SetInt(kLevel, 12); }

  const nlohmann::json report = RunSession(false, [&] {
    CapturedLog captured;
    nlohmann::json out;
    engine::PrefsStore prefs(file, &captured.log, where.where);
    const auto end = fault.begin(file);
    prefs.SetInt(kLevel, 13);
    out["firstFlushed"] = prefs.Flush();
    prefs.SetInt(kLevel, 14);
    prefs.SetString("note", "written while the store refused");
    out["secondFlushed"] = prefs.Flush();
    out["level"] = prefs.GetInt(kLevel);
    out["errors"] = captured.errors;
    end();
    out["finalFlushed"] = prefs.Flush();
    out["errorsAfter"] = captured.errors.size();
    out["infos"] = captured.infos;
    return out;
  });
  ASSERT_TRUE(report.is_object());

  EXPECT_FALSE(report["firstFlushed"]);
  EXPECT_FALSE(report["secondFlushed"]);
  EXPECT_EQ(report["level"], 14) << "the session keeps what it wrote";
  const auto errors = report["errors"].get<std::vector<std::string>>();
  ASSERT_EQ(errors.size(), 1u) << "said once";
  EXPECT_TRUE(Contains(errors[0], fault.line)) << errors[0];
  EXPECT_TRUE(report["finalFlushed"]);
  EXPECT_EQ(report["errorsAfter"], 1u);
  const auto infos = report["infos"].get<std::vector<std::string>>();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_TRUE(Contains(infos[0], "written again")) << infos[0];

  CapturedLog again;
  engine::PrefsStore next(file, &again.log);
  EXPECT_TRUE(again.errors.empty());
  EXPECT_EQ(next.GetInt(kLevel), 14);
  EXPECT_EQ(next.GetString("note"), "written while the store refused");
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreWriteFaults,
                         ::testing::Combine(::testing::ValuesIn(kWriteFaults),
                                            ::testing::ValuesIn(kWheres)),
                         [](const auto& info) {
                           return CaseName(std::get<0>(info.param), std::get<1>(info.param));
                         });

// On the owner's thread nothing but the frame commits: a refused commit is tried again by a
// later frame once its pause has run, with no Flush to push it, and said once.
TEST(PrefsStoreOwnerThread, ARefusedCommitIsTriedAgainByALaterFrame) {
  TestFolder folder;
  const fs::path file = folder / "prefs.db";
  { engine::PrefsStore(file).SetInt(kLevel, 12); }
  CapturedLog captured;
  engine::PrefsStore prefs(file, &captured.log, CommitOn::OwnerThread);
  Holder holder(file, false);
  prefs.SetInt(kLevel, 13);
  engine::sqlite_file::Writer::ReportEach();
  ASSERT_EQ(captured.errors.size(), 1u);
  EXPECT_TRUE(Contains(captured.errors[0], "is busy")) << captured.errors[0];
  engine::sqlite_file::Writer::ReportEach();
  EXPECT_EQ(captured.errors.size(), 1u) << "said once";
  holder.Release();

  // Frames until the pause has run (a quarter of a second first); a bound, not a goal.
  for (int frame = 0; frame < 500 && captured.infos.empty(); ++frame) {
    engine::sqlite_file::Writer::ReportEach();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(captured.infos.size(), 1u);
  EXPECT_TRUE(Contains(captured.infos[0], "written again")) << captured.infos[0];
  EXPECT_EQ(engine::PrefsStore(file).GetInt(kLevel), 13);
  EXPECT_EQ(captured.errors.size(), 1u);
}

class PrefsStoreWriteWaits : public ::testing::TestWithParam<Where> {};

// Nothing flushes in between: closing the store is what saves what waited.
TEST_P(PrefsStoreWriteWaits, WhatWaitedIsSavedAtShutdown) {
  TestFolder folder;
  const fs::path file = folder / "prefs.db";
  { engine::PrefsStore(file).SetInt(kLevel, 12); }
  {
    CapturedLog captured;
    engine::PrefsStore prefs(file, &captured.log, GetParam().where);
    Holder holder(file, false);
    prefs.SetInt(kLevel, 13);
    ASSERT_FALSE(prefs.Flush());
    holder.Release();
  }
  EXPECT_EQ(engine::PrefsStore(file).GetInt(kLevel), 13);
}

// A store still held when the game closes cannot take the changes; the log says how many
// were not saved instead of pretending.
TEST_P(PrefsStoreWriteWaits, AStoreHeldPastShutdownSaysWhatWasNotSaved) {
  TestFolder folder;
  const fs::path file = folder / "prefs.db";
  { engine::PrefsStore(file).SetInt(kLevel, 12); }
  Holder holder(file, false);
  CapturedLog captured;
  {
    engine::PrefsStore prefs(file, &captured.log, GetParam().where);
    prefs.SetInt(kLevel, 13);
    prefs.SetInt("SoundKey", 0);
  }
  holder.Release();
  ASSERT_EQ(captured.errors.size(), 2u);
  EXPECT_TRUE(Contains(captured.errors[0], "is busy")) << captured.errors[0];
  EXPECT_TRUE(Contains(captured.errors[1], "2 changes are not saved")) << captured.errors[1];
  EXPECT_EQ(engine::PrefsStore(file).GetInt(kLevel), 12);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreWriteWaits, ::testing::ValuesIn(kWheres),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
