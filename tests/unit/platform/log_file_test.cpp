/*
 * Writes through a real log into a temporary folder and reads the file back line by line. The
 * cases cover appending to a file that already has content, moving a full file to an older part,
 * and a file that cannot be opened. Messages are matched by how a line ends, so whatever the sink
 * puts in front of them is left open.
 */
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
  // The unnamed stream closes at the end of this statement, so the line is on disk before the sink
  // opens the file.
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

TEST(LogFile, PastItsSizeTheFileMovesToOneOlderPartAndStartsAfresh) {
  TestFolder folder;
  const auto file = folder / "spinsight.log";
  const auto older = folder / "spinsight.log.1";
  constexpr std::uintmax_t kCap = 400;
  engine::Log log(false);
  ASSERT_NE(log.AddFileSink(file, kCap), 0);
  // Each message has at least 23 characters, so a hundred of them exceed 2300 bytes against a cap
  // of 400. The file must move several times, which is what gives the check for a ".2" part its
  // meaning.
  for (int i = 0; i < 100; ++i) log.Info("promoted entry " + std::to_string(i) + " loaded");

  EXPECT_LE(std::filesystem::file_size(file), kCap);
  ASSERT_TRUE(std::filesystem::exists(older));
  EXPECT_LE(std::filesystem::file_size(older), kCap);
  EXPECT_FALSE(std::filesystem::exists(folder / "spinsight.log.2"));
  // Whole lines only, the newest last, and the older part runs on into the current one.
  const auto now = Lines(file);
  const auto before = Lines(older);
  ASSERT_FALSE(now.empty());
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(now.back().ends_with(" promoted entry 99 loaded")) << now.back();
  const auto number = [](const std::string& line) {
    // The 6 is the length of "entry ", so the position lands on the first digit: "promoted entry
    // 42 loaded" gives 42.
    const auto at = line.find("entry ") + 6;
    return std::stoi(line.substr(at, line.find(' ', at) - at));
  };
  // No entry is lost or doubled at the move: if the older part ends with 93, the current one
  // starts with 94.
  EXPECT_EQ(number(before.back()) + 1, number(now.front()));
}

TEST(LogFile, AFileAlreadyPastItsSizeMovesAsideAtTheFirstLine) {
  TestFolder folder;
  const auto file = folder / "spinsight.log";
  // With its newline the file has 1001 bytes, past the cap of 400 before the log writes anything.
  std::ofstream(file) << std::string(1000, 'x') << "\n";
  engine::Log log(false);
  ASSERT_NE(log.AddFileSink(file, 400), 0);
  log.Info("fresh launch");
  const auto now = Lines(file);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_TRUE(now[0].ends_with(" fresh launch"));
  EXPECT_EQ(Lines(folder / "spinsight.log.1"), std::vector<std::string>{std::string(1000, 'x')});
}

TEST(LogFile, AnUnopenableFileIsReportedOnTheOtherSinks) {
  TestFolder folder;
  engine::Log log(false);
  std::vector<std::string> errors;
  log.AddSink([&](engine::Log::Level level, std::string_view line) {
    if (level == engine::Log::Level::Error) errors.emplace_back(line);
  });
  // The folder "missing" is never created, so the open fails. The callback sink has to be added
  // first, or nothing would catch the error line.
  EXPECT_EQ(log.AddFileSink(folder / "missing" / "spinsight.log"), 0);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
