// One-shots overlap each other and the main play, and end on their own clip's length.
#include <gtest/gtest.h>

#include <set>

#include "audio_test_support.h"

using audio_test::LoadClip;
using engine::AudioMode;
using engine::AudioOutput;

namespace {

// Checks the sounds a source starts through PlayOneShot beside the voice of its own Play. The
// fixture loads two short clips; a test starts sounds, moves the game clock with world.Advance,
// and then compares what the source reports with the audio system's voice count. The suite runs
// once for each mode in BothModes, so mixer channels are looked at only where the output is not
// Null.
class OneShots : public audio_test::SourceTest {
 protected:
  OneShots() : SourceTest("Effects") {
    shortClip = LoadClip("tone_stereo_0_25s.wav");
    halfSecond = LoadClip("tone_0_5s.wav");
  }
  std::shared_ptr<engine::AudioClip> shortClip;
  std::shared_ptr<engine::AudioClip> halfSecond;
};

TEST_P(OneShots, OverlapTheMainPlayWithoutBeingReportedByIt) {
  source->clip = LoadClip("tone_1s.ogg");
  source->Play();
  source->PlayOneShot(halfSecond);
  world.Advance(0.1);
  source->PlayOneShot(halfSecond);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->OneShotCount(), 2u);
  EXPECT_EQ(world.audio.VoiceCount(), 3u);

  world.Advance(0.4);  // the first one-shot has run its 0.5 s
  EXPECT_EQ(source->OneShotCount(), 1u);
  // The second one-shot began at 0.1 s, so it ends at 0.6 s, when the 1 s main clip still has 0.4
  // s to go.
  world.Advance(0.1);
  EXPECT_EQ(source->OneShotCount(), 0u);
  EXPECT_TRUE(source->IsPlaying());
  world.Advance(0.4);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(OneShots, ASourceWithOnlyOneShotsIsNotPlaying) {
  source->PlayOneShot(halfSecond);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->OneShotCount(), 1u);
}

TEST_P(OneShots, PlayDoesNotCutThemButStopDoes) {
  source->clip = halfSecond;
  source->PlayOneShot(shortClip);
  source->Play();
  source->Play();
  EXPECT_EQ(source->OneShotCount(), 1u);
  source->Stop();
  EXPECT_EQ(source->OneShotCount(), 0u);
  EXPECT_EQ(world.audio.VoiceCount(), 0u);
}

TEST_P(OneShots, ManyAtOnceEachGetAChannelOfTheirOwn) {
  // More than the mixer's first allocation of channels.
  for (int i = 0; i < 40; ++i) source->PlayOneShot(shortClip);
  EXPECT_EQ(source->OneShotCount(), 40u);
  // A set drops duplicates, so 40 entries prove that no two voices share a channel.
  if (world.output != AudioOutput::Null) {
    std::set<int> channels;
    for (engine::VoiceId v : source->OneShotVoices()) channels.insert(world.audio.State(v)->deviceChannel);
    EXPECT_EQ(channels.size(), 40u);
    EXPECT_EQ(channels.count(-1), 0u);
  }
  world.Advance(0.25);
  EXPECT_EQ(source->OneShotCount(), 0u);
}

TEST_P(OneShots, StoppingAnEndedVoiceNeverSilencesALaterSound) {
  const engine::VoiceId ended = world.audio.Play({shortClip});
  world.Advance(0.3);
  source->clip = halfSecond;
  source->loop = true;
  source->Play();
  // The 0.25 s clip ran out during the 0.3 s, so this id is stale. Stopping it must not reach the
  // loop started since.
  world.audio.Stop(ended);
  world.Frame();
  EXPECT_TRUE(source->IsPlaying());
  if (world.output != AudioOutput::Null) {
    EXPECT_TRUE(world.audio.State(source->MainVoice())->isMixing);
  }
}

INSTANTIATE_TEST_SUITE_P(Outputs, OneShots, audio_test::BothModes(), audio_test::ModeName);

}  // namespace
