#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/data_folder.h"
#include "engine/platform/log.h"
#include "test_folder.h"

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(LogFile, AppendsFlushedLinesWithErrorsMarked) {
  TestFolder folder;
  const auto file = folder / "spinsight.log";
  std::ofstream(file) << "from an earlier run\n";

  engine::Log log(false);
  const int id = log.AddFileSink(file);
  ASSERT_NE(id, 0);
  log.Info("level 07 loaded");
  log.Error("interstitial failed to load");
  // Readable while the sink is still open: each line is flushed as it is written.
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "from an earlier run");
  EXPECT_TRUE(lines[1].ends_with(" level 07 loaded")) << lines[1];
  EXPECT_EQ(lines[1].find("ERROR"), std::string::npos);
  EXPECT_TRUE(lines[2].ends_with(" ERROR: interstitial failed to load")) << lines[2];

  log.RemoveSink(id);
  log.Info("after removal");
  EXPECT_EQ(Lines(file).size(), 3u);
}

TEST(LogFile, AnUnopenableFileIsReportedOnTheOtherSinks) {
  TestFolder folder;
  engine::Log log(false);
  std::vector<std::string> errors;
  log.AddSink([&](engine::Log::Level level, std::string_view line) {
    if (level == engine::Log::Level::Error) errors.emplace_back(line);
  });
  EXPECT_EQ(log.AddFileSink(folder / "missing" / "spinsight.log"), 0);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
