// Clip lengths come from the files, the same with and without a device.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "audio_test_support.h"
#include "engine/assets/resource_loader.h"
#include "engine/audio/mixer_backend.h"
#include "engine/audio/ogg_length.h"
#include "engine/world/engine_kinds.h"

using audio_test::FixturePath;
using engine::AudioClip;
using engine::AudioMode;
using engine::AudioOutput;
using engine::AudioSystem;

namespace {

// What a fixture's header must yield. The lengths are compared to within a microsecond, so they
// have to be exact and not the rounded figure in the file name.
struct ClipCase {
  const char* file;
  double seconds;
  int sampleRate;
  int channels;
};

// The stereo WAV holds whole frames only: 2756 / 11025 is about 0.249977 s, and a plain 0.25 would
// miss the tolerance by some 23 microseconds.
constexpr ClipCase kClips[] = {
    {"tone_0_5s.wav", 0.5, 22050, 1},
    {"tone_stereo_0_25s.wav", 2756.0 / 11025.0, 11025, 2},
    {"tone_1s.ogg", 1.0, 22050, 1},
    {"tone_stereo_0_75s.ogg", 0.75, 44100, 2},
};

// A file that cannot be opened comes back as an empty vector, without an error. The copy is
// skipped then, since data() of an empty vector may be null.
std::vector<std::byte> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::byte> bytes(raw.size());
  if (!raw.empty()) std::memcpy(bytes.data(), raw.data(), raw.size());
  return bytes;
}

class ClipLength : public ::testing::TestWithParam<AudioMode> {};

// The output is opened before any clip is loaded, so the same header figures are checked with and
// without a mixer present.
TEST_P(ClipLength, MatchesTheFileInEveryOutput) {
  engine::Log log;
  audio_test::LogLines lines(log);
  AudioSystem audio(&log);
  const AudioOutput output = audio_test::OpenForTest(audio, GetParam());
  for (const ClipCase& c : kClips) {
    SCOPED_TRACE(c.file);
    std::string error;
    auto clip = AudioClip::FromFile(FixturePath(c.file), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->Length(), c.seconds, 1e-6);
    EXPECT_EQ(clip->SampleRate(), c.sampleRate);
    EXPECT_EQ(clip->Channels(), c.channels);
    // The header readers agree with what the mixer actually decodes.
    if (output != AudioOutput::Null) {
      // Needs an open mixer, hence the guard. The slack is a millisecond here, against a
      // microsecond for the header's figure.
      EXPECT_NEAR(engine::MixerBackend::DecodedLength(*clip), c.seconds, 1e-3);
    }
  }
  EXPECT_TRUE(lines.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Outputs, ClipLength, audio_test::BothModes(), audio_test::ModeName);

struct BadCase {
  const char* name;
  std::vector<std::byte> bytes;
};

// The first n bytes of a fixture. Without the min, resize would pad a shorter file with zero bytes
// instead of returning it whole.
std::vector<std::byte> Prefix(const std::string& file, std::size_t n) {
  auto bytes = ReadBytes(FixturePath(file));
  bytes.resize(std::min(n, bytes.size()));
  return bytes;
}

// The terminating zero is left out, so "OggS" gives exactly four bytes.
std::vector<std::byte> Text(const char* text) {
  std::vector<std::byte> bytes(std::strlen(text));
  std::memcpy(bytes.data(), text, bytes.size());
  return bytes;
}

// Each input must give a null clip and an error that contains the name passed in, "bad", whichever
// output is open.
TEST(ClipLoading, RejectsWhatIsNotAClip) {
  const std::vector<BadCase> cases = {
      {"empty", {}},
      {"text", Text("this is not a sound at all")},
      {"WAV cut inside its header", Prefix("tone_0_5s.wav", 20)},
      {"Ogg with only its first page", Prefix("tone_1s.ogg", 58)},
      {"Ogg magic only", Text("OggS")},
  };
  for (const AudioMode mode : {AudioMode::Headless, AudioMode::Device}) {
    AudioSystem audio;
    audio_test::OpenForTest(audio, mode);
    for (const BadCase& c : cases) {
      SCOPED_TRACE(c.name);
      std::string error;
      EXPECT_EQ(AudioClip::FromBytes("bad", c.bytes, error), nullptr);
      EXPECT_NE(error.find("bad"), std::string::npos) << error;
    }
  }
}

TEST(ClipLoading, MissingFileNamesThePath) {
  std::string error;
  EXPECT_EQ(AudioClip::FromFile(FixturePath("nothing_here.wav"), error), nullptr);
  EXPECT_NE(error.find("nothing_here.wav"), std::string::npos);
}

// A page as an Ogg stream carries it (the checksum is not read).
void AppendPage(std::vector<std::byte>& out, std::uint32_t serial, std::int64_t granule,
                const std::vector<std::byte>& body) {
  // Writes the low byte first, as Ogg requires: 312 in two bytes becomes 0x38, 0x01.
  auto put = [&out](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::byte((v >> (8 * i)) & 0xff));
  };
  for (char c : std::string("OggS")) out.push_back(std::byte(c));
  put(0, 1);  // version
  put(0, 1);  // flags
  // A granule of -1 turns into eight 0xff bytes, Ogg's mark for a page on which no packet ends.
  put(static_cast<std::uint64_t>(granule), 8);
  put(serial, 4);
  put(0, 4);  // sequence
  put(0, 4);  // checksum
  put(1, 1);  // one segment
  // The segment table's single entry is the body size in one byte. Keep bodies under 255 bytes:
  // 255 means that the packet continues, and a larger size would lose its high bits.
  put(body.size(), 1);
  out.insert(out.end(), body.begin(), body.end());
}

// The length is the last granule of the first stream less the pre-skip, at 48 kHz: (48312 - 312) /
// 48000 = 1.0 s. Counting the page of serial 9 would give about 20.8 s instead.
TEST(OggFormat, OpusCountsFortyEightKilohertzAfterThePreSkip) {
  std::vector<std::byte> head = Text("OpusHead");
  head.push_back(std::byte{1});                    // version
  head.push_back(std::byte{2});                    // channels
  head.push_back(std::byte{0x38});                 // pre-skip 312, little-endian
  head.push_back(std::byte{0x01});
  for (int i = 0; i < 4; ++i) head.push_back(std::byte{0});  // input rate, not used
  // Sixteen bytes are written so far; the zeros complete the 19-byte header with an output gain of
  // 0 and channel mapping family 0.
  head.resize(19, std::byte{0});
  std::vector<std::byte> file;
  AppendPage(file, 7, 0, head);
  AppendPage(file, 7, -1, Text("OpusTags"));
  AppendPage(file, 7, 24000 + 312, Text("audio"));
  AppendPage(file, 9, 999999, Text("another stream"));  // not ours: ignored
  AppendPage(file, 7, 48000 + 312, Text("audio"));
  std::string error;
  const auto format = engine::ReadOggFormat(file, error);
  ASSERT_TRUE(format) << error;
  EXPECT_EQ(format->channels, 2);
  EXPECT_DOUBLE_EQ(format->Seconds(), 1.0);
}

// An Ogg page header alone takes at least 27 bytes, so cutting ten always leaves the last page
// incomplete and never removes it cleanly. The reader must still succeed, with a length below the
// full second.
TEST(OggFormat, ACutLastPageKeepsTheLengthBeforeIt) {
  auto bytes = ReadBytes(FixturePath("tone_1s.ogg"));
  bytes.resize(bytes.size() - 10);
  std::string error;
  const auto format = engine::ReadOggFormat(bytes, error);
  ASSERT_TRUE(format) << error;
  EXPECT_LT(format->Seconds(), 1.0);
}

TEST(ClipLoading, ResourceLoaderFindsClipsByPathWithoutExtension) {
  engine::Log log;
  audio_test::LogLines lines(log);
  engine::ResourceLoader loader(std::string(SPINSIGHT_FIXTURES), &log, engine::EngineKinds());
  auto ogg = loader.Load<AudioClip>("audio/tone_1s");
  auto wav = loader.Load<AudioClip>("audio/tone_0_5s.wav");
  ASSERT_TRUE(ogg);
  ASSERT_TRUE(wav);
  EXPECT_NEAR(ogg->Length(), 1.0, 1e-6);
  EXPECT_NEAR(wav->Length(), 0.5, 1e-6);
  // Shared pointers compare by address, so this demands the very same clip object and not an equal
  // copy.
  EXPECT_EQ(loader.Load<AudioClip>("audio/tone_1s"), ogg);  // cached
  EXPECT_EQ(loader.Load<AudioClip>("audio/missing"), nullptr);
  // The log has listened since before the first load, so the one error belongs to the missing clip
  // and the successful loads added none.
  EXPECT_EQ(lines.errors.size(), 1u);
}

}  // namespace
