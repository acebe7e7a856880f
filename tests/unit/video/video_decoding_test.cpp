// Decoding a file frame by frame, and refusing files that cannot be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/platform/log.h"
#include "engine/video/video_decoder.h"
#include "video_fixture.h"

namespace video_test {
namespace {

TEST(VideoDecoding, ReadsEveryFrameOfTheFixtureInOrder) {
  engine::Log log(false);
  auto decoder = engine::VideoDecoder::Open(FixturePath(), &log);
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->Width(), 160);
  EXPECT_EQ(decoder->Height(), 90);
  EXPECT_NEAR(decoder->FrameDuration(), 0.1, 1e-9);

  engine::VideoFrame frame;
  // `frame` is filled anew by each call, so every frame is copied before the next one is read.
  std::vector<engine::VideoFrame> frames;
  while (decoder->Next(frame)) frames.push_back(frame);
  ASSERT_EQ(frames.size(), 10u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Ten frames a second put frame i at i tenths of a second, the last one at 0.9.
    EXPECT_NEAR(frames[i].time, 0.1 * static_cast<double>(i), 1e-6) << i;
    // Rows are packed without padding, four bytes to a pixel: 160 x 90 x 4 = 57600 bytes.
    EXPECT_EQ(frames[i].rgba.size(), 160u * 90u * 4u);
  }
  EXPECT_NE(frames[0].rgba, frames[5].rgba) << "the pattern moves";

  // The loop above ran the decoder to its end. Rewind has to make it usable again and give the
  // first frame with the same time and pixels.
  ASSERT_TRUE(decoder->Rewind());
  ASSERT_TRUE(decoder->Next(frame));
  EXPECT_EQ(frame.time, 0);
  EXPECT_EQ(frame.rgba, frames[0].rgba);
}

TEST(VideoDecoding, ScalesFramesToTheOutputSize) {
  auto decoder = engine::VideoDecoder::Open(FixturePath(), nullptr);
  ASSERT_TRUE(decoder);
  // Twice the video's width and height. The size is set before the first read, and the buffer
  // grows with it to 230400 bytes.
  decoder->SetOutputSize(320, 180);
  engine::VideoFrame frame;
  ASSERT_TRUE(decoder->Next(frame));
  EXPECT_EQ(frame.time, 0) << "starts again from the first frame";
  EXPECT_EQ(frame.rgba.size(), 320u * 180u * 4u);
}

TEST(VideoDecoding, FramesOfAWidthTheConvertersDoNotDivideStayInsideTheirBuffer) {
  // The library's vector converters write whole blocks past a row's end; at the video's own
  // size the last row's block ran past the frame into whatever the heap held next.
  auto decoder =
      engine::VideoDecoder::Open(std::string(SPINSIGHT_FIXTURES) + "/video/odd_width.mp4", nullptr);
  ASSERT_TRUE(decoder);
  // The marks below only work if the frame has exactly the size computed here, 72 x 40 x 4 = 11520
  // bytes, so the width is checked first.
  ASSERT_EQ(decoder->OutputWidth(), 72);
  const std::size_t size = 72u * 40u * 4u;
  constexpr std::size_t kGuard = 1024;
  constexpr std::uint8_t kMark = 0xA5;
  engine::VideoFrame frame;
  // This frame is read outside the loop and not counted. The video has three, so `decoded` ends at
  // 2, which also shows that the loop did not stop early.
  ASSERT_TRUE(decoder->Next(frame));
  int decoded = 0;
  for (;;) {
    // Room past the frame, marked, that the next frame's size leaves unused.
    frame.rgba.assign(size + kGuard, kMark);
    // Shrinking a vector keeps its memory, so the marked bytes stay in the same block, right
    // behind the frame that Next fills.
    frame.rgba.resize(size);
    if (!decoder->Next(frame)) break;
    ++decoded;
    ASSERT_EQ(frame.rgba.size(), size);
    const std::uint8_t* past = frame.rgba.data() + size;
    // A single byte written past the frame lowers the count below 1024, unless it happens to equal
    // the mark.
    EXPECT_EQ(std::count(past, past + kGuard, kMark), static_cast<long>(kGuard))
        << "frame " << decoded;
  }
  EXPECT_EQ(decoded, 2);
}

TEST(VideoDecoding, FilesThatCannotBePlayedAreRefusedWithOneErrorLine) {
  ScratchFolder folder;
  const std::string bytes = ReadFixture();
  struct Case {
    const char* what;
    std::string path;
  };
  // The missing file is named after one that was just written, so its folder exists and only the
  // file does not. The last two cases name the playable fixture, so they can't fail just because
  // their target is absent.
  const Case cases[] = {
      {"missing", folder.Write("present.mp4", "") + ".absent"},
      {"empty", folder.Write("empty.mp4", "")},
      {"text", folder.Write("text.mp4", "this is not a video\n")},
      {"cut inside the header", folder.Write("cut.mp4", bytes.substr(0, 400))},
      {"header without frames", folder.Write("header.mp4", HeaderOnly())},
      // A downloaded file must not make the decoder open other files or addresses.
      {"a playlist naming another file",
       folder.Write("list.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" +
                                    FixturePath() + "\n#EXT-X-ENDLIST\n")},
      {"a concat script naming another file",
       folder.Write("concat.mp4", "ffconcat version 1.0\nfile '" + FixturePath() + "'\n")},
  };
  for (const Case& c : cases) {
    // A new log and list for each case, so that the count below covers this file's lines alone.
    engine::Log log(false);
    std::vector<std::string> errors;
    log.AddSink([&](engine::Log::Level level, std::string_view line) {
      // The line arrives as a view, so its text is copied into a string that can still be read
      // after the sink returns.
      if (level == engine::Log::Level::Error) errors.emplace_back(line);
    });
    EXPECT_FALSE(engine::VideoDecoder::Open(c.path, &log)) << c.what;
    EXPECT_EQ(errors.size(), 1u) << c.what;
  }
}

// A video that would cost the frame loop whole frames is refused before its first frame.
TEST(VideoDecoding, VideosPastTheSizeOrFrameRateLimitAreRefusedWithALine) {
  struct Case {
    const char* what;
    std::string path;
    // The first number limits both width and height, the second the frames a second. Empty braces
    // take the defaults, which the expected messages show as 1920 and 60.
    engine::VideoLimits limits;
    const char* why;
  };
  const std::string fixtures = std::string(SPINSIGHT_FIXTURES) + "/video/";
  // The last two cases miss a limit by one: 160 against 159 pixels, and 10 against 9 frames a
  // second.
  const Case cases[] = {
      {"2048 x 2048", fixtures + "too_large.mp4", {}, "2048 x 2048 is larger than 1920 x 1920"},
      {"1000 frames a second", fixtures + "too_fast.mp4", {}, "1000 frames a second is more than 60"},
      {"one pixel too wide", FixturePath(), {159, 60}, "160 x 90 is larger than 159 x 159"},
      {"a frame a second too fast", FixturePath(), {1920, 9}, "10 frames a second is more than 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log log(false);
    std::vector<std::string> errors;
    log.AddSink([&](engine::Log::Level level, std::string_view line) {
      if (level == engine::Log::Level::Error) errors.emplace_back(line);
    });
    EXPECT_FALSE(engine::VideoDecoder::Open(c.path, &log, c.limits));
    // Ends the test here if there is no line, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "video: " + c.path + ": " + c.why);
  }
  // At the limits themselves the fixture plays.
  EXPECT_TRUE(engine::VideoDecoder::Open(FixturePath(), nullptr, {160, 10}));
}

}  // namespace
}  // namespace video_test
