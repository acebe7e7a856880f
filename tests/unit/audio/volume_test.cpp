// Volume changes reach what is already playing, on the frame they are made.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.h"

using audio_test::LoadClip;
using engine::AudioMode;
using engine::AudioOutput;

namespace {

// Checks that a source's volume reaches its main voice and its one-shots. Tests change it through
// SetVolume, which acts at once, or by writing the field, which takes effect on the next frame.
// ExpectHeard then compares the voice's state with the expected level. The clip loops, so no voice
// of the main play ends midway.
class SourceVolume : public audio_test::SourceTest {
 protected:
  SourceVolume() : SourceTest("Music") {
    source->clip = LoadClip("tone_1s.ogg");
    source->loop = true;
  }
  // With a mixer the level is also checked as a whole number on a scale of 128: 0.25 becomes 32,
  // and 0.8 becomes 102, rounded from 102.4.
  void ExpectHeard(engine::VoiceId voice, float volume) {
    const auto state = world.audio.State(voice);
    ASSERT_TRUE(state);
    EXPECT_NEAR(state->volume, volume, 1e-6);
    if (world.output != AudioOutput::Null) {
      EXPECT_EQ(state->deviceVolume, static_cast<int>(std::lround(volume * 128)));
    }
  }
};

TEST_P(SourceVolume, SetVolumeAppliesAtOnceToTheMainPlayAndItsOneShots) {
  struct Case {
    float volume;
    float heard;  // the source's volume is kept within 0 to 1
  };
  source->Play();
  source->PlayOneShot(LoadClip("tone_1s.ogg"), 0.5f);
  const engine::VoiceId oneShot = source->OneShotVoices().front();
  ExpectHeard(source->MainVoice(), 1.0f);
  ExpectHeard(oneShot, 0.5f);
  for (const Case& c : {Case{0.25f, 0.25f}, Case{0.0f, 0.0f}, Case{0.8f, 0.8f}, Case{1.7f, 1.0f},
                        Case{-0.5f, 0.0f}}) {
    SCOPED_TRACE(c.volume);
    source->SetVolume(c.volume);
    ExpectHeard(source->MainVoice(), c.heard);
    EXPECT_FLOAT_EQ(source->volume, c.heard);
    // The one-shot keeps its own factor of 0.5 under the source's volume: 1.7 is held to 1.0, so
    // it is heard at 0.5.
    ExpectHeard(oneShot, c.heard * 0.5f);
  }
}

TEST_P(SourceVolume, AFadeFrameByFrameIsHeardEveryFrame) {
  source->Play();
  for (int i = 0; i <= 30; ++i) {
    const float v = 1.0f - static_cast<float>(i) / 30.0f;
    source->SetVolume(v);
    ExpectHeard(source->MainVoice(), v);
    world.Frame();
  }
  EXPECT_TRUE(source->IsPlaying());  // silence is still playing
}

TEST_P(SourceVolume, ANewPlayStartsAtTheSourcesVolume) {
  source->SetVolume(0.3f);
  source->Play();
  ExpectHeard(source->MainVoice(), 0.3f);
}

TEST_P(SourceVolume, AWrittenFieldIsAppliedOnTheNextFrame) {
  source->Play();
  source->volume = 0.5f;
  world.Frame();
  ExpectHeard(source->MainVoice(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SourceVolume, audio_test::BothModes(), audio_test::ModeName);

}  // namespace
