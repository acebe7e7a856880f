/*
 * Checks what the SQLite analytics store keeps, logs and does when its file is damaged, locked or
 * not given. Most tests open the store on one file in the test folder, log events and read them
 * back, often through a second opening that can see only what reached the disk. When the file
 * cannot be used, the store goes on in memory and reports one error.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "sdk/analytics/sqlite_analytics.h"
#include "sdk_test_support.h"

namespace {

using sdk::AnalyticsParameter;

class AnalyticsStore : public SdkTest {
 protected:
  std::filesystem::path File() const { return folder / "analytics.db"; }
  // Each call makes a new store on the same file. The captured log is shared, so its lines add up
  // over all openings in a test.
  std::unique_ptr<sdk::SqliteAnalytics> Open() {
    return std::make_unique<sdk::SqliteAnalytics>(File(), &captured.log, &clock);
  }
};

TEST_F(AnalyticsStore, EventsAndTheirTypedParametersSurviveAReopen) {
  {
    auto analytics = Open();
    ASSERT_TRUE(analytics->IsPersistent());
    analytics->LogEvent("LevelLoaded_07");
    // One tick separates the events, so the second must carry a game time of 1/60 s.
    clock.Tick();
    analytics->LogEvent("ad_impression", {{"ad_platform", "HouseMediation"},
                                          {"ad_source", "HouseTest"},
                                          {"value", 0.0125},
                                          {"currency", "USD"}});
  }
  auto analytics = Open();
  const auto all = analytics->Events();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "LevelLoaded_07");
  EXPECT_TRUE(all[0].listParameter.empty());
  const auto& impression = all[1];
  EXPECT_EQ(impression.name, "ad_impression");
  EXPECT_DOUBLE_EQ(impression.gameTime, 1.0 / 60);
  ASSERT_EQ(impression.listParameter.size(), 4u);
  const char* names[] = {"ad_platform", "ad_source", "value", "currency"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(impression.listParameter[i].name, names[i]);
  // The value is a variant: std::get throws if the stored type was not restored, so this checks
  // the type as well as the text.
  EXPECT_EQ(std::get<std::string>(impression.listParameter[1].value), "HouseTest");
  EXPECT_DOUBLE_EQ(std::get<double>(impression.listParameter[2].value), 0.0125);
  EXPECT_EQ(analytics->Events("ad_impression").size(), 1u);
  EXPECT_TRUE(analytics->Events("Hint_07").empty());
}

TEST_F(AnalyticsStore, EachSendWritesOneLogLine) {
  auto analytics = Open();
  analytics->LogEvent("Hint_12", {{"value", 2.5}, {"where", "menu"}});
  ASSERT_EQ(captured.infos.size(), 1u);
  // Parameters follow the name in the order given, and 2.5 is written without trailing zeros.
  EXPECT_EQ(captured.infos[0], "Analytics event: Hint_12 value=2.5 where=menu");
  EXPECT_TRUE(captured.errors.empty());
}

TEST_F(AnalyticsStore, ACorruptFileIsSetAsideAndANewStoreStarts) {
  // The stream is a temporary and closes here, so the text is on disk before the store opens.
  std::ofstream(File()) << "this is not a database, only text that fills the first page";
  auto analytics = Open();
  EXPECT_TRUE(analytics->IsPersistent());
  ASSERT_EQ(captured.errors.size(), 1u);
  analytics->LogEvent("LevelLoaded_01");
  EXPECT_EQ(analytics->Events().size(), 1u);
  int asides = 0;
  // rfind at position 0 matches only at the start, so this counts names that begin with the
  // prefix.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    if (entry.path().filename().string().rfind("analytics.db.corrupt-", 0) == 0) ++asides;
  EXPECT_EQ(asides, 1);
}

// A store held by another process is not broken: it must not be set aside.
TEST_F(AnalyticsStore, AFileLockedByAnotherConnectionIsLeftAlone) {
  { Open()->LogEvent("LevelLoaded_04"); }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &holder), SQLITE_OK);
  // The exclusive transaction keeps other connections from reading or writing the file while the
  // store opens.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    auto analytics = Open();
    EXPECT_FALSE(analytics->IsPersistent());
    EXPECT_EQ(captured.errors.size(), 1u);
    // Kept in memory for this session; the file still belongs to the other connection.
    analytics->LogEvent("LevelLoaded_05");
    EXPECT_EQ(analytics->Events().size(), 1u);
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  // With locking_mode=EXCLUSIVE a COMMIT does not give up the file lock. Closing the connection
  // does, and the last opening below depends on it.
  sqlite3_close(holder);
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with("analytics.db.corrupt-"));
  EXPECT_EQ(Open()->Events("LevelLoaded_04").size(), 1u);
}

TEST_F(AnalyticsStore, WithoutAFileEventsStayInMemory) {
  // An empty path means a store with no file. That is a normal way to run, not a failed opening.
  sdk::SqliteAnalytics analytics({}, &captured.log, &clock);
  EXPECT_FALSE(analytics.IsPersistent());
  analytics.LogEvent("LevelLoaded_02");
  EXPECT_EQ(analytics.Events().size(), 1u);
}

TEST_F(AnalyticsStore, TheServicesKeepTheirEventsInTheDataFolder) {
  {
    // The services end with this block, so the file is closed before a separate store reads it.
    sdk::Services services(context);
    services.GetAnalytics().LogEvent("LevelLoaded_03");
  }
  EXPECT_TRUE(std::filesystem::exists(File()));
  EXPECT_EQ(Open()->Events("LevelLoaded_03").size(), 1u);
}

}  // namespace
