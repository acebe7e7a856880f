// Loading a clip only reads it: a short clip is decoded a frame later or on its first play,
// whichever comes first, and a loop is streamed; what the game observes of any of them is the
// same as for a clip decoded up front. The mixer library itself is opened by the first device.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio_test_support.h"
#include "engine/audio/mixer_backend.h"

namespace {

using audio_test::AudioWorld;
using audio_test::LoadClip;
using engine::AudioMode;
using engine::AudioOutput;
using engine::MixerBackend;

bool IsMixerLibraryLoaded() {
  void* library = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (library) dlclose(library);
  return library != nullptr;
}

// Run in a fresh process: exits 0 when the mixer library is loaded by the first device and by
// nothing before it, else says what went wrong and exits 1.
[[noreturn]] void CheckTheMixerOpensWithTheFirstDevice() {
  const auto fail = [](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
  };
  if (IsMixerLibraryLoaded()) fail("loaded before anything asked for sound");
  const auto clip = LoadClip("tone_1s.ogg");
  {
    AudioWorld headless(AudioMode::Headless);
    const engine::VoiceId voice = headless.audio.Play({clip});
    headless.Advance(0.5);
    if (!headless.audio.IsPlaying(voice)) fail("a silent voice lost its time");
  }
  if (IsMixerLibraryLoaded()) fail("loaded by a clip or a headless world");
  AudioWorld device(AudioMode::Device);
  if (device.output != AudioOutput::Dummy) fail("no device on the dummy driver");
  if (!IsMixerLibraryLoaded()) fail("a device opened without the library");
  const auto state = device.audio.State(device.audio.Play({clip}));
  if (!state || state->deviceChannel < 0 || !state->isMixing) fail("the clip is not mixed");
  std::exit(0);
}

// A silent mono 8-bit WAV of `seconds` at 8 kHz, longer than what is decoded ahead.
std::shared_ptr<engine::AudioClip> SilentWav(int seconds) {
  const std::uint32_t data = static_cast<std::uint32_t>(seconds) * 8000;
  std::vector<std::byte> bytes(44 + data, std::byte{0x80});
  auto put = [&bytes](std::size_t at, const char* text) { std::memcpy(&bytes[at], text, 4); };
  auto put32 = [&bytes](std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = std::byte((v >> (8 * i)) & 0xff);
  };
  put(0, "RIFF");
  put32(4, 36 + data);
  put(8, "WAVE");
  put(12, "fmt ");
  put32(16, 16);
  put32(20, 1 | (1u << 16));  // PCM, one channel
  put32(24, 8000);
  put32(28, 8000);            // bytes a second
  put32(32, 1 | (8u << 16));  // one byte a frame, eight bits
  put(36, "data");
  put32(40, data);
  std::string error;
  auto clip = engine::AudioClip::FromBytes("silence.wav", std::move(bytes), error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

TEST(MixerLibrary, IsOpenedByTheFirstDeviceAndNothingBefore) {
  // Re-run in a process of its own, so that other tests' devices cannot have loaded it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckTheMixerOpensWithTheFirstDevice(), ::testing::ExitedWithCode(0), "");
}

class FirstUse : public ::testing::Test {
 protected:
  FirstUse() { EXPECT_EQ(world.output, AudioOutput::Dummy); }
  // The voice is playing for `seconds` of game time from now, and not a frame longer.
  void ExpectPlaysFor(engine::VoiceId voice, double seconds) {
    const double start = world.clock.TimeExact();
    while (world.clock.TimeExact() - start < seconds - 1e-6) {
      ASSERT_TRUE(world.audio.IsPlaying(voice)) << "at " << world.clock.TimeExact() - start;
      world.Frame();
    }
    EXPECT_FALSE(world.audio.IsPlaying(voice));
  }

  AudioWorld world{AudioMode::Device};
};

TEST_F(FirstUse, AnEffectIsDecodedOnItsFirstPlayAndLastsItsLength) {
  for (const char* file : {"tone_stereo_0_75s.ogg", "tone_0_5s.wav"}) {
    SCOPED_TRACE(file);
    const auto clip = LoadClip(file);
    EXPECT_FALSE(MixerBackend::IsDecoded(*clip));
    const engine::VoiceId voice = world.audio.Play({clip});
    EXPECT_TRUE(MixerBackend::IsDecoded(*clip));
    const auto state = world.audio.State(voice);
    ASSERT_TRUE(state);
    EXPECT_GE(state->deviceChannel, 0);
    EXPECT_TRUE(state->isMixing);
    ExpectPlaysFor(voice, clip->Length());
  }
}

TEST_F(FirstUse, OneShotsOfAFreshClipOverlapOnChannelsOfTheirOwn) {
  const auto clip = LoadClip("tone_1s.ogg");
  const engine::VoiceId first = world.audio.Play({clip});
  world.Advance(0.5);
  const engine::VoiceId second = world.audio.Play({clip});
  EXPECT_NE(world.audio.State(first)->deviceChannel, world.audio.State(second)->deviceChannel);
  world.Advance(0.5);
  EXPECT_FALSE(world.audio.IsPlaying(first));
  EXPECT_TRUE(world.audio.State(second)->isMixing);
}

TEST_F(FirstUse, ShortClipsAreDecodedOneAFrameAfterTheyLoad) {
  const auto a = LoadClip("tone_1s.ogg");
  const auto b = LoadClip("tone_0_5s.wav");
  const auto music = SilentWav(11);
  ASSERT_TRUE(music);
  EXPECT_NEAR(music->Length(), 11.0, 1e-9);
  EXPECT_FALSE(MixerBackend::IsDecoded(*a));
  world.Frame();
  EXPECT_TRUE(MixerBackend::IsDecoded(*a));
  EXPECT_FALSE(MixerBackend::IsDecoded(*b));
  world.Frame();
  EXPECT_TRUE(MixerBackend::IsDecoded(*b));
  world.Advance(0.5);
  EXPECT_FALSE(MixerBackend::IsDecoded(*music));
  ExpectPlaysFor(world.audio.Play({b}), b->Length());
}

TEST_F(FirstUse, ALoopIsStreamedWithItsVolumeAndPause) {
  const auto music = SilentWav(11);
  ASSERT_TRUE(music);
  const engine::VoiceId voice = world.audio.Play({music, 0.5f, 1, true});
  auto state = world.audio.State(voice);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->isMixing);
  EXPECT_EQ(state->deviceVolume, 64);
  world.audio.SetVolume(voice, 0.25f);
  EXPECT_EQ(world.audio.State(voice)->deviceVolume, 32);
  world.Advance(12.0);
  EXPECT_TRUE(world.audio.IsPlaying(voice));
  EXPECT_NEAR(world.audio.State(voice)->position, 1.0, 1e-6);
  EXPECT_FALSE(MixerBackend::IsDecoded(*music));  // streamed, never decoded whole
  world.audio.SetPaused(voice, true);
  EXPECT_FALSE(world.audio.IsPlaying(voice));
  EXPECT_TRUE(world.audio.State(voice)->isMixing);
  world.audio.SetPaused(voice, false);
  EXPECT_TRUE(world.audio.IsPlaying(voice));
  world.audio.Stop(voice);
  EXPECT_FALSE(world.audio.IsAlive(voice));
  // The stream is free again for the next loop.
  const engine::VoiceId next = world.audio.Play({music, 1, 1, true});
  EXPECT_EQ(world.audio.State(next)->deviceChannel, state->deviceChannel);
}

TEST_F(FirstUse, ASecondLoopAtOnceIsDecodedOntoAChannel) {
  const auto music = LoadClip("tone_1s.ogg");
  const auto other = LoadClip("tone_0_5s.wav");
  const engine::VoiceId streamed = world.audio.Play({music, 1, 1, true});
  const engine::VoiceId decoded = world.audio.Play({other, 1, 1, true});
  EXPECT_TRUE(MixerBackend::IsDecoded(*other));
  EXPECT_NE(world.audio.State(streamed)->deviceChannel, world.audio.State(decoded)->deviceChannel);
  world.Advance(1.25);
  EXPECT_TRUE(world.audio.State(streamed)->isMixing);
  EXPECT_TRUE(world.audio.State(decoded)->isMixing);
  world.audio.Stop(streamed);
  EXPECT_TRUE(world.audio.State(decoded)->isMixing);
}

}  // namespace
