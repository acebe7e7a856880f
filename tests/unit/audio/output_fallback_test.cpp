// Without a sound device the game runs on silently, with one ordinary log line, and its
// sounds keep the same time.
#include <gtest/gtest.h>

#include "audio_test_support.h"

using audio_test::LoadClip;
using audio_test::LogLines;
using audio_test::ScopedEnv;
using engine::AudioMode;
using engine::AudioOutput;
using engine::AudioSystem;

namespace {

// Opens an AudioSystem under different SDL drivers and checks which output results, how many info
// lines it logs, and that voices keep time regardless. A table of cases drives the parameterised
// test: each row sets the driver variable, opens with a mode and a fallback, and then plays one
// clip on explicit times. The separate tests after it cover who holds the mixer: two systems at
// once, a clip loaded before opening, opening twice, and a device left open until the process
// exits.
struct FallbackCase {
  const char* name;
  const char* driverEnv;  // SDL_AUDIODRIVER while opening
  AudioMode mode;
  // Passed to Open as its second argument. The Headless row names a driver that works elsewhere in
  // the table, and still expects Null.
  const char* fallbackDriver;
  AudioOutput expected;
  std::size_t infoLines;
};

const FallbackCase kFallbacks[] = {
    {"DummyAsked", "dummy", AudioMode::Device, "dummy", AudioOutput::Dummy, 0},
    {"NoDeviceFallsToDummy", "no-such-driver", AudioMode::Device, "dummy", AudioOutput::Dummy, 1},
    {"NoDeviceNoFallback", "no-such-driver", AudioMode::Device, "", AudioOutput::Null, 1},
    {"FallbackFailsToo", "no-such-driver", AudioMode::Device, "also-missing", AudioOutput::Null, 1},
    {"Headless", "no-such-driver", AudioMode::Headless, "dummy", AudioOutput::Null, 0},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class OutputFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(OutputFallback, OpensSilentlyWithAtMostOneLineAndKeepsTime) {
  const FallbackCase& c = GetParam();
  engine::Log log;
  LogLines lines(log);
  AudioSystem audio(&log);
  {
    ScopedEnv env("SDL_AUDIODRIVER", c.driverEnv);
    EXPECT_EQ(audio.Open(c.mode, c.fallbackDriver), c.expected);
  }
  EXPECT_EQ(audio.Output(), c.expected);
  EXPECT_EQ(lines.infos.size(), c.infoLines);
  if (c.infoLines > 0) {
    EXPECT_NE(lines.infos.front().find("no sound device"), std::string::npos);
  }
  EXPECT_TRUE(lines.errors.empty());

  const engine::VoiceId voice = audio.Play({LoadClip("tone_0_5s.wav")});
  // The clip started at time zero and lasts 0.5 s, so it plays at 0.49 and is over at 0.5,
  // whichever output was opened.
  audio.Update(0.49);
  EXPECT_TRUE(audio.IsPlaying(voice));
  audio.Update(0.5);
  EXPECT_FALSE(audio.IsPlaying(voice));
}

INSTANTIATE_TEST_SUITE_P(Drivers, OutputFallback, ::testing::ValuesIn(kFallbacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioOutput, ASecondSystemRunsSilentlyWhileTheFirstHasTheMixer) {
  engine::Log log;
  LogLines lines(log);
  AudioSystem first(&log);
  AudioSystem second(&log);
  ASSERT_EQ(audio_test::OpenForTest(first, AudioMode::Device), AudioOutput::Dummy);
  EXPECT_EQ(audio_test::OpenForTest(second, AudioMode::Device), AudioOutput::Null);
  EXPECT_EQ(lines.infos.size(), 1u);
  const auto clip = LoadClip("tone_1s.ogg");
  const engine::VoiceId heard = first.Play({clip, 1, 1, true});
  EXPECT_TRUE(first.State(heard)->isMixing);
  // The second system never had the mixer, so closing it must leave the first one's voice running.
  // That voice loops, so it cannot have ended by itself.
  second.Close();
  EXPECT_TRUE(first.State(heard)->isMixing);
}

TEST(AudioOutput, AClipLoadedWithoutADeviceIsHeardOnceOneOpens) {
  const auto clip = LoadClip("tone_1s.ogg");  // no device open yet
  AudioSystem audio;
  ASSERT_EQ(audio_test::OpenForTest(audio, AudioMode::Device), AudioOutput::Dummy);
  const engine::VoiceId voice = audio.Play({clip, 1, 1, true});
  const auto state = audio.State(voice);
  ASSERT_TRUE(state);
  EXPECT_GE(state->deviceChannel, 0);
  EXPECT_TRUE(state->isMixing);
}

TEST(AudioOutput, ReopeningDecodesForTheNewDeviceAndDropsOldVoices) {
  const auto clip = LoadClip("tone_1s.ogg");
  AudioSystem audio;
  ASSERT_EQ(audio_test::OpenForTest(audio, AudioMode::Device), AudioOutput::Dummy);
  const engine::VoiceId old = audio.Play({clip, 1, 1, true});
  // Opened again without a Close in between: the old voice id must be dead, while the same clip
  // object must be playable on the new device.
  ASSERT_EQ(audio_test::OpenForTest(audio, AudioMode::Device), AudioOutput::Dummy);
  EXPECT_FALSE(audio.IsPlaying(old));
  const engine::VoiceId voice = audio.Play({clip, 1, 1, true});
  EXPECT_TRUE(audio.State(voice)->isMixing);
  audio.Close();
  EXPECT_EQ(audio.Output(), AudioOutput::Closed);
  EXPECT_FALSE(audio.IsPlaying(voice));
}

// At the process's end the device is left open (SDL's close would wait out two buffers), so
// the mixer is not offered to anyone again. In a child process: the device stays open for the
// rest of it.
TEST(AudioOutput, ADeviceLeftToExitIsNotReused) {
  // Each exit code tells which step failed: 2 the first open, 3 a voice that is not mixing, 4 a
  // later system that got something other than Null.
  EXPECT_EXIT(
      {
        const auto clip = LoadClip("tone_1s.ogg");
        AudioSystem audio;
        audio.LoadDeviceAhead();
        if (audio_test::OpenForTest(audio, AudioMode::Device) != AudioOutput::Dummy) std::exit(2);
        const engine::VoiceId voice = audio.Play({clip, 1, 1, true});
        if (!audio.State(voice)->isMixing) std::exit(3);
        audio.LeaveDeviceToExit();
        audio.Close();
        AudioSystem later;
        if (audio_test::OpenForTest(later, AudioMode::Device) != AudioOutput::Null) std::exit(4);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
