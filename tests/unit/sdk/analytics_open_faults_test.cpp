/*
 * Opens the analytics store under one fault at a time and checks that only a damaged file is moved
 * away, while a full disk or missing rights leave it in place. Each case prepares a file, runs a
 * session under the fault and brings its findings back as JSON. The fault is then undone, and a
 * second opening shows which events were really on disk. In every case the session itself must go
 * on counting its events.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sdk/analytics/sqlite_analytics.h"
#include "unit/platform/store_faults.h"
#include "unit/platform/test_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace store_faults;

// The store is a temporary, so it is closed at the end of the statement, before a fault is applied
// to its file.
void MakeEvents(const fs::path& file) {
  sdk::SqliteAnalytics(file, nullptr, nullptr).LogEvent("LevelLoaded_04");
}

void MakeGarbage(const fs::path& file) {
  WriteBytes(file, std::string(4096, '\x5a') + "not a database");
}

// Kept means the file stays where it is and the session runs in memory. SetAside means it is
// renamed and a new store takes its place on disk.
enum class Outcome { Kept, SetAside };

// One fault with its expected result. The cases built on mode bits set asOtherUser, since root can
// write whatever the mode says.
struct OpenFault {
  const char* name;
  void (*arrange)(const fs::path& folder, const fs::path& file);
  void (*undo)(const fs::path& folder, const fs::path& file);
  bool asOtherUser;
  bool fillsDisk;
  Outcome outcome;
  const char* openLine;
  std::vector<std::string> eventsAfter;  // what the next launch, with the fault gone, holds
};

void PrintTo(const OpenFault& fault, std::ostream* out) { *out << fault.name; }

void Nothing(const fs::path&, const fs::path&) {}

const OpenFault kOpenFaults[] = {
    {"disk_full", [](const fs::path&, const fs::path& file) { MakeEvents(file); }, Nothing,
     false, true, Outcome::Kept, "cannot be opened to write (disk I/O error)",
     {"LevelLoaded_04"}},
    {"read_only_file",
     [](const fs::path& folder, const fs::path& file) {
       MakeEvents(file);
       SetMode(folder, 0755);
       // The folder is writable for the session user, so the file's own mode is the one thing that
       // refuses the write.
       GiveToSessionUser(folder);
       SetMode(file, 0444);
     },
     [](const fs::path&, const fs::path& file) { SetMode(file, 0644); }, true, false,
     Outcome::Kept, "cannot be opened to write (read-only)", {"LevelLoaded_04"}},
    {"read_only_folder",
     [](const fs::path& folder, const fs::path& file) {
       MakeEvents(file);
       // The reverse case: the file may be written, but SQLite cannot create its journal beside
       // it.
       GiveToSessionUser(file);
       SetMode(folder, 0555);
     },
     [](const fs::path& folder, const fs::path&) { SetMode(folder, 0755); }, true, false,
     Outcome::Kept, "cannot be opened to write", {"LevelLoaded_04"}},
    {"not_a_database", [](const fs::path&, const fs::path& file) { MakeGarbage(file); },
     Nothing, false, false, Outcome::SetAside, "could not be opened (file is not a database)",
     {"Hint_07"}},
    {"tables_of_another_shape",
     [](const fs::path&, const fs::path& file) {
       // A valid database this time. It opens as a file and fails only when the columns of
       // `events` are needed.
       sqlite3* db = nullptr;
       sqlite3_open(file.c_str(), &db);
       sqlite3_exec(db, "CREATE TABLE events (who TEXT, score INTEGER)", nullptr, nullptr,
                    nullptr);
       sqlite3_close(db);
     },
     Nothing, false, false, Outcome::SetAside, "could not be opened (table events has no column",
     {"Hint_07"}},
    {"damaged_in_a_read_only_folder",
     [](const fs::path& folder, const fs::path& file) {
       // Damaged, but a rename needs write access to the folder, so the file has to stay. Hint_07
       // lives only in memory, and the next launch finds no events.
       MakeGarbage(file);
       SetMode(folder, 0555);
     },
     [](const fs::path& folder, const fs::path&) { SetMode(folder, 0755); }, true, false,
     Outcome::Kept, "but cannot be set aside (Permission denied)", {}},
};

class AnalyticsOpenFaults : public ::testing::TestWithParam<OpenFault> {};

TEST_P(AnalyticsOpenFaults, OnlyDamageSetsTheStoreAsideAndTheSessionStillCounts) {
  const OpenFault& fault = GetParam();
  TestFolder folder;
  const fs::path file = folder / "analytics.db";
  fault.arrange(folder.Path(), file);

  const nlohmann::json report = RunSession(fault.asOtherUser, [&] {
    // Filled inside the session, after `arrange` has written its file.
    if (fault.fillsDisk) FillDisk();
    CapturedLog captured;
    nlohmann::json out;
    {
      sdk::SqliteAnalytics analytics(file, &captured.log, nullptr);
      out["persistent"] = analytics.IsPersistent();
      // Taken before the first event, so the opening's own line can be told from later ones.
      out["openLines"] = captured.errors;
      analytics.LogEvent("Hint_07");
      out["flushed"] = analytics.Flush();
      out["events"] = analytics.Events().size();
    }
    // Read after the store is destroyed, so errors from closing count too. The total must still be
    // one.
    out["errors"] = captured.errors;
    return out;
  });
  // Comes before the first ASSERT, which may leave the test, and before the second opening, which
  // needs the fault gone.
  fault.undo(folder.Path(), file);
  ASSERT_TRUE(report.is_object());

  const bool isSetAside = fault.outcome == Outcome::SetAside;
  const auto openLines = report["openLines"].get<std::vector<std::string>>();
  ASSERT_EQ(openLines.size(), 1u);
  EXPECT_NE(openLines[0].find(fault.openLine), std::string::npos) << openLines[0];
  EXPECT_EQ(report["errors"].size(), 1u) << report["errors"].dump();
  // A session is on disk exactly when the old file was set aside; otherwise Flush reports false.
  EXPECT_EQ(report["persistent"], isSetAside);
  EXPECT_EQ(report["flushed"], isSetAside);
  EXPECT_EQ(report["events"], 1u) << "the session's events are kept, on disk or in memory";
  EXPECT_EQ(AnySetAside(FileNames(folder.Path()), "analytics.db"), isSetAside);
  if (!isSetAside) {
    EXPECT_EQ(openLines[0].find("set aside as"), std::string::npos) << openLines[0];
  }

  CapturedLog again;
  sdk::SqliteAnalytics next(file, &again.log, nullptr);
  std::vector<std::string> names;
  for (const auto& event : next.Events()) names.push_back(event.name);
  EXPECT_EQ(names, fault.eventsAfter);
}

// The case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsOpenFaults, ::testing::ValuesIn(kOpenFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
