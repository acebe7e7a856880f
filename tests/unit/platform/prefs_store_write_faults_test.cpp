#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/prefs_store.h"
#include "store_faults.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace store_faults;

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

class PrefsStoreWriteFaults : public ::testing::TestWithParam<WriteFault> {};

// The writes go on while the file refuses them: the session keeps its values, the log says
// once that they wait, and they reach the disk once it takes them again.
TEST_P(PrefsStoreWriteFaults, WritesWaitAndReachTheDiskOnceItTakesThemAgain) {
  const WriteFault& fault = GetParam();
  TestFolder folder;
  const fs::path file = folder / "prefs.db";
  { engine::PrefsStore(file).SetInt(kLevel, 12); }

  const nlohmann::json report = RunSession(false, [&] {
    CapturedLog captured;
    nlohmann::json out;
    engine::PrefsStore prefs(file, &captured.log);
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

INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreWriteFaults, ::testing::ValuesIn(kWriteFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Nothing flushes in between: closing the store is what saves what waited.
TEST(PrefsStoreWriteWaits, WhatWaitedIsSavedAtShutdown) {
  TestFolder folder;
  const fs::path file = folder / "prefs.db";
  { engine::PrefsStore(file).SetInt(kLevel, 12); }
  {
    CapturedLog captured;
    engine::PrefsStore prefs(file, &captured.log);
    Holder holder(file, false);
    prefs.SetInt(kLevel, 13);
    ASSERT_FALSE(prefs.Flush());
    holder.Release();
  }
  EXPECT_EQ(engine::PrefsStore(file).GetInt(kLevel), 13);
}

// A store still held when the game closes cannot take the changes; the log says how many
// were not saved instead of pretending.
TEST(PrefsStoreWriteWaits, AStoreHeldPastShutdownSaysWhatWasNotSaved) {
  TestFolder folder;
  const fs::path file = folder / "prefs.db";
  { engine::PrefsStore(file).SetInt(kLevel, 12); }
  Holder holder(file, false);
  CapturedLog captured;
  {
    engine::PrefsStore prefs(file, &captured.log);
    prefs.SetInt(kLevel, 13);
    prefs.SetInt("SoundKey", 0);
  }
  holder.Release();
  ASSERT_EQ(captured.errors.size(), 2u);
  EXPECT_TRUE(Contains(captured.errors[0], "is busy")) << captured.errors[0];
  EXPECT_TRUE(Contains(captured.errors[1], "2 changes are not saved")) << captured.errors[1];
  EXPECT_EQ(engine::PrefsStore(file).GetInt(kLevel), 12);
}

}  // namespace
