// Without the SDL mixer library the game goes on silently: one log line names the library, no
// output opens, and every sound keeps its time. Runs as its own test (audio_without_mixer),
// which points SPINSIGHT_LIBRARY_DIR at a folder that does not exist: the library is opened
// once a process, so not beside the other tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_test_support.h"

namespace {

using audio_test::LoadClip;
using audio_test::LogLines;
using engine::AudioMode;
using engine::AudioOutput;

TEST(AudioWithoutMixer, OneLineSaysSoAndEveryOutputIsSilentAndKeepsTime) {
  if (!std::getenv("SPINSIGHT_LIBRARY_DIR")) GTEST_SKIP() << "runs as audio_without_mixer";
  engine::Log log;
  LogLines lines(log);
  const auto clip = LoadClip("tone_0_5s.wav");
  // A device, paced or not, and the driver that mixes into nothing: none opens without it.
  for (const auto& [mode, fallback] : {std::pair{AudioMode::Device, "dummy"},
                                       std::pair{AudioMode::Paced, "dummy"},
                                       std::pair{AudioMode::Device, ""}}) {
    SCOPED_TRACE(fallback);
    engine::AudioSystem audio(&log);
    {
      audio_test::ScopedEnv env("SDL_AUDIODRIVER", "dummy");
      EXPECT_EQ(audio.Open(mode, fallback), AudioOutput::Null);
    }
    const engine::VoiceId voice = audio.Play({clip});
    const auto state = audio.State(voice);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->deviceChannel, -1);
    audio.Update(0.49);
    EXPECT_TRUE(audio.IsPlaying(voice));
    audio.Update(0.5);
    EXPECT_FALSE(audio.IsPlaying(voice));
  }
  ASSERT_EQ(lines.errors.size(), 1u);
  EXPECT_NE(lines.errors[0].find("libSDL2_mixer-2.0.so.0 is missing"), std::string::npos)
      << lines.errors[0];
  EXPECT_NE(lines.errors[0].find("no sound"), std::string::npos) << lines.errors[0];
  // No driver was tried, so nothing says there is no device.
  EXPECT_TRUE(lines.infos.empty()) << lines.infos.front();
}

}  // namespace
