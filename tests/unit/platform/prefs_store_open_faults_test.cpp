/*
 * Opens a prefs store under a range of faults and checks what the session reads, what it logs and
 * what is left on disk. For each case, arrange builds the file and the fault, Session uses the
 * store and reports as JSON, and the fault is undone before the results are checked. The folder is
 * then compared with its state before the session, and a second open plays the next launch. A
 * fault that merely blocks access must leave the file alone; damage moves it aside when the rename
 * is possible.
 */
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
// Differs from kDefault, so a level read back tells whether it came from the file or from the
// fallback.
constexpr int kProgress = 12;
constexpr int kDefault = 1;

// The temporary store is destroyed at the end of the statement, so it is closed before the caller
// changes modes or spoils the file.
void MakeProgress(const fs::path& file) { engine::PrefsStore(file).SetInt(kLevel, kProgress); }

// Goes through SQLite directly, so the file can have a shape that the store itself would not
// create. Results are not checked here.
void MakeDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Kept means the file stays in place with the same bytes; SetAside means it is renamed to a
// ".corrupt-" name and a fresh store takes its place.
enum class Outcome { Kept, SetAside };

// One row of the case table. The rows are filled by position, so moving a field or adding one in
// the middle shifts the values of all rows.
struct OpenFault {
  const char* name;
  // Makes the store and the fault as its owner; returns what undoes the fault afterwards.
  std::function<std::function<void()>(const fs::path& folder, const fs::path& file)> arrange;
  bool asOtherUser = false;
  bool fillsDisk = false;
  Outcome outcome;
  int levelSeen;            // what the session reads
  const char* openLine;     // in the one line the opening logs
  int levelAfter;           // what the next launch, with the fault gone, reads
  int linesAfter = 0;       // error lines of that next launch
};

// The expected levels follow from the session writing back what it read plus one. A store set
// aside starts at 1, saves 2, and the next launch reads 2; a kept store saves nothing, so the next
// launch still reads 12.
std::vector<OpenFault> OpenFaults() {
  const auto nothing = [] {};
  return {
      {"disk_full",
       [=](const fs::path&, const fs::path& file) {
         MakeProgress(file);
         return std::function<void()>(nothing);
       },
       false, true, Outcome::Kept, kProgress, "(disk I/O error); its values are read",
       kProgress},
      {"read_only_file",
       [=](const fs::path& folder, const fs::path& file) {
         MakeProgress(file);
         // The folder stays writable for its owner, so the file's own mode is the one obstacle in
         // this case.
         SetMode(folder, 0755);
         GiveToSessionUser(folder);
         SetMode(file, 0444);
         return std::function<void()>([file] { SetMode(file, 0644); });
       },
       true, false, Outcome::Kept, kProgress, "is read-only; its values are read", kProgress},
      {"read_only_folder",
       [=](const fs::path& folder, const fs::path& file) {
         MakeProgress(file);
         GiveToSessionUser(file);
         SetMode(folder, 0555);
         return std::function<void()>([folder] { SetMode(folder, 0755); });
       },
       true, false, Outcome::Kept, kProgress, "; its values are read", kProgress},
      {"locked_by_another_process",
       [=](const fs::path&, const fs::path& file) {
         MakeProgress(file);
         // The undo function shares ownership of the holder, which keeps it alive through the
         // session. A shared_ptr is needed because std::function requires a callable that can be
         // copied.
         auto holder = std::make_shared<Holder>(file, true);
         return std::function<void()>([holder] { holder->Release(); });
       },
       false, false, Outcome::Kept, kDefault, "is in use by another process", kProgress},
      {"not_a_database",
       [=](const fs::path&, const fs::path& file) {
         // These bytes lack the header that a SQLite file starts with, so the failure is about
         // content and not about access.
         WriteBytes(file, std::string(4096, '\x5a') + "not a database");
         return std::function<void()>(nothing);
       },
       false, false, Outcome::SetAside, kDefault, "is damaged (file is not a database)",
       kDefault + 1},
      {"wrong_shape",
       [=](const fs::path&, const fs::path& file) {
         MakeDatabase(file, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);");
         return std::function<void()>(nothing);
       },
       false, false, Outcome::SetAside, kDefault, "is damaged (table prefs has unexpected",
       kDefault + 1},
      {"failing_integrity_check",
       [=](const fs::path&, const fs::path& file) {
         MakeProgress(file);
         SpoilAnIndex(file);
         return std::function<void()>(nothing);
       },
       false, false, Outcome::SetAside, kDefault, "is damaged (integrity check:", kDefault + 1},
      // The rename that sets it aside fails: the file stays, and no line says it moved.
      {"damaged_in_a_read_only_folder",
       [=](const fs::path& folder, const fs::path& file) {
         // The damage is still there once the folder is writable again, so the next launch reports
         // it in one line and reads the default.
         WriteBytes(file, std::string(4096, '\x5a') + "not a database");
         SetMode(folder, 0555);
         return std::function<void()>([folder] { SetMode(folder, 0755); });
       },
       true, false, Outcome::Kept, kDefault, "but cannot be set aside (Permission denied)",
       kDefault, 1},
  };
}

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const OpenFault& fault, std::ostream* out) { *out << fault.name; }

class PrefsStoreOpenFaults : public ::testing::TestWithParam<OpenFault> {};

// The session opens the store, reads the progress, writes twice, and closes.
nlohmann::json Session(const fs::path& file, bool fillsDisk) {
  // The disk is filled before the store is opened, so the opening itself meets the fault.
  if (fillsDisk) FillDisk();
  CapturedLog captured;
  nlohmann::json report;
  {
    engine::PrefsStore prefs(file, &captured.log);
    const int level = prefs.GetInt(kLevel, kDefault);
    report["level"] = level;
    report["persistent"] = prefs.IsPersistent();
    report["readOnly"] = prefs.IsReadOnly();
    // Copied before the first write, so lines caused by the writes cannot be mistaken for opening
    // lines.
    report["openLines"] = captured.errors;
    prefs.SetInt(kLevel, level + 1);
    prefs.SetString("note", "written by the session");
    report["flushed"] = prefs.Flush();
    report["sessionLevel"] = prefs.GetInt(kLevel);
  }
  // Taken after the store is destroyed, so lines logged while closing are counted too.
  report["errors"] = captured.errors;
  return report;
}

TEST_P(PrefsStoreOpenFaults, OnlyDamageSetsTheStoreAsideAndNoLineClaimsWhatDidNotHappen) {
  const OpenFault& fault = GetParam();
  TestFolder folder;
  const fs::path file = folder / "prefs.db";
  const auto undo = fault.arrange(folder.Path(), file);
  // Read after the fault is arranged and before the session, so the later comparison shows changes
  // made by the session alone.
  const std::string bytesBefore = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();

  const nlohmann::json report =
      RunSession(fault.asOtherUser, [&] { return Session(file, fault.fillsDisk); });
  // Undone before the first assertion, since a failed ASSERT returns at once and would leave the
  // folder or file with its restricted mode.
  undo();
  ASSERT_TRUE(report.is_object());

  EXPECT_EQ(report["level"], fault.levelSeen);
  EXPECT_EQ(report["sessionLevel"], fault.levelSeen + 1) << "the session keeps its writes";
  const auto openLines = report["openLines"].get<std::vector<std::string>>();
  ASSERT_EQ(openLines.size(), 1u);
  EXPECT_NE(openLines[0].find(fault.openLine), std::string::npos) << openLines[0];

  // Separates the two kinds of kept store: a full disk reads 12 and counts as read-only, while a
  // locked file gives the default 1 and does not.
  const bool isRead = fault.outcome == Outcome::Kept && fault.levelSeen == kProgress;
  EXPECT_EQ(report["readOnly"], isRead);
  EXPECT_EQ(report["persistent"], fault.outcome == Outcome::SetAside);
  EXPECT_EQ(report["flushed"], fault.outcome == Outcome::SetAside);
  const auto errors = report["errors"].get<std::vector<std::string>>();
  // A session that reads the file says what each write did not save; one on defaults was
  // told once that nothing of it is kept.
  ASSERT_EQ(errors.size(), isRead ? 3u : 1u);
  // Starts at 1 because the first line is the one from the opening. The two after it belong to
  // SetInt and SetString.
  for (std::size_t i = 1; i < errors.size(); ++i)
    EXPECT_NE(errors[i].find("not saved"), std::string::npos) << errors[i];

  const auto names = FileNames(folder.Path());
  if (fault.outcome == Outcome::Kept) {
    for (const auto& line : errors) {
      EXPECT_EQ(line.find("moved to"), std::string::npos) << line;
      EXPECT_EQ(line.find(".corrupt-"), std::string::npos) << line;
    }
    EXPECT_FALSE(AnySetAside(names, "prefs.db"));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytesBefore)
        << "the kept file is left as it was";
  } else {
    EXPECT_NE(errors[0].find("moved to prefs.db.corrupt-"), std::string::npos) << errors[0];
    EXPECT_TRUE(AnySetAside(names, "prefs.db"));
  }

  // The next launch, with the fault gone.
  CapturedLog again;
  engine::PrefsStore next(file, &again.log);
  EXPECT_EQ(next.GetInt(kLevel, kDefault), fault.levelAfter);
  EXPECT_EQ(again.errors.size(), static_cast<std::size_t>(fault.linesAfter));
}

// GoogleTest accepts letters, digits and underscores in these names, so a new row's name must keep
// to them.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsStoreOpenFaults, ::testing::ValuesIn(OpenFaults()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
