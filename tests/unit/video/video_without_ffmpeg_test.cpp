// Without FFmpeg the game goes on: one log line names the missing library, and the decoder
// refuses every file. Runs as its own test (video_without_ffmpeg), which points
// SPINSIGHT_LIBRARY_DIR at a folder that does not exist: the libraries are loaded once a
// process, so not beside the other tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "engine/platform/log.h"
#include "engine/video/video_decoder.h"
#include "video_fixture.h"

namespace video_test {
namespace {

TEST(VideoWithoutFfmpeg, OneLineNamesTheLibraryAndTheDecoderRefuses) {
  if (!std::getenv("SPINSIGHT_LIBRARY_DIR")) GTEST_SKIP() << "runs as video_without_ffmpeg";
  engine::Log log(false);
  std::vector<std::string> errors;
  log.AddSink([&](engine::Log::Level level, std::string_view line) {
    if (level == engine::Log::Level::Error) errors.emplace_back(line);
  });
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(engine::VideoDecoder::Open(FixturePath(), &log)) << i;
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(std::regex_search(errors[0], std::regex(R"(lib(av|sw)[a-z]+\.so\.[0-9]+ is missing)")))
      << errors[0];
  EXPECT_NE(errors[0].find("no video"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace video_test
