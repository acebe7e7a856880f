// AudioSource play, stop, restart, loop and pause, on the game clock, with and without a
// mixer. The dummy driver mixes in real time; none of these results may depend on it.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_support.h"

using audio_test::LoadClip;
using engine::AudioMode;
using engine::AudioOutput;
using engine::AudioSource;

namespace {

// Drives one AudioSource through play, stop, restart, loop, pause and destruction, and checks it
// against the game clock. The fixture's world owns the scene and the audio system; world.Frame and
// world.Advance move time, and a test then asks the source and the voice count what is left. Play,
// Stop and UnPause show their effect at once, without a frame in between, whereas a sound runs out
// only as time is advanced. The suite runs in both modes with the same expected times, and only
// the checks on mixing depend on the mode.
class SourcePlayback : public audio_test::SourceTest {
 protected:
  SourcePlayback() : SourceTest("Speaker") {
    world.Advance(0.25);  // start off zero, so start times are really measured
  }
};

TEST_P(SourcePlayback, OpensTheExpectedOutput) {
  EXPECT_EQ(world.output, GetParam() == AudioMode::Headless ? AudioOutput::Null : AudioOutput::Dummy);
}

TEST_P(SourcePlayback, IsPlayingForExactlyTheClipsLength) {
  struct Case {
    const char* file;
    int framesPlaying;  // at 60 frames a second, counting the frame of Play
  };
  for (const Case& c : {Case{"tone_0_5s.wav", 30}, Case{"tone_1s.ogg", 60},
                        Case{"tone_stereo_0_25s.wav", 15}}) {
    SCOPED_TRACE(c.file);
    source->clip = LoadClip(c.file);
    source->Play();
    int frames = 0;
    // IsPlaying is asked before the frame advances, so the frame of Play counts as the first: 0.5
    // s at 60 frames a second gives 30. The cap of 1000 ends the loop if a sound never stops.
    while (source->IsPlaying() && frames < 1000) {
      ++frames;
      world.Frame();
    }
    EXPECT_EQ(frames, c.framesPlaying);
    EXPECT_EQ(world.audio.VoiceCount(), 0u);
    world.Advance(0.1);
    EXPECT_FALSE(source->IsPlaying());
  }
}

// Plays its source on one frame and records what IsPlaying says on every frame, from inside
// the scene's update as game code sees it.
class PlayOnFrame : public engine::Component {
 public:
  AudioSource* source = nullptr;
  int playFrame = 3;
  int frame = 0;
  int framesPlaying = 0;

 protected:
  void Update() override {
    // Play comes before the count, so its own frame is included: started on frame 3, a 0.5 s clip
    // is counted on frames 3 to 32, which makes 30.
    if (++frame == playFrame) source->Play();
    if (source->IsPlaying()) ++framesPlaying;
  }
};

TEST_P(SourcePlayback, APlayFromInsideTheFrameLastsTheClipsLengthToo) {
  source->clip = LoadClip("tone_0_5s.wav");
  auto* driver = source->GetNode()->AddComponent<PlayOnFrame>();
  driver->source = source;
  world.Advance(2.0);
  EXPECT_EQ(driver->framesPlaying, 30);
}

TEST_P(SourcePlayback, LoopingPlaysOnUntilStopped) {
  source->clip = LoadClip("tone_0_5s.wav");
  source->loop = true;
  source->Play();
  world.Advance(1.65);
  EXPECT_TRUE(source->IsPlaying());
  // Three whole rounds of the 0.5 s clip take 1.5 s, and the remaining 0.15 s is the position in
  // the fourth.
  EXPECT_NEAR(source->PlaybackTime(), 0.15, 1e-6);
  if (IsMixed()) {
    EXPECT_TRUE(world.audio.State(source->MainVoice())->isMixing);
  }
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(world.audio.VoiceCount(), 0u);
  world.Frame();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(SourcePlayback, StopSilencesAtOnceAndFreesTheChannel) {
  source->clip = LoadClip("tone_1s.ogg");
  source->loop = true;
  source->Play();
  const engine::VoiceId voice = source->MainVoice();
  world.Advance(0.1);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  // The voice is dropped inside Stop, not on the next frame, so its id has no state any more.
  EXPECT_FALSE(world.audio.State(voice).has_value());
  // Playing again is a fresh start.
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_DOUBLE_EQ(source->PlaybackTime(), 0.0);
}

TEST_P(SourcePlayback, PlayRestartsFromTheBeginningAndStopsThePreviousPlay) {
  source->clip = LoadClip("tone_0_5s.wav");
  source->Play();
  world.Advance(0.3);
  source->Play();
  EXPECT_DOUBLE_EQ(source->PlaybackTime(), 0.0);
  EXPECT_EQ(world.audio.VoiceCount(), 1u);
  world.Advance(0.4);  // 0.7 s after the first Play: only the restart keeps it going
  EXPECT_TRUE(source->IsPlaying());
  world.Advance(0.1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(SourcePlayback, PlayWithAnotherClipReplacesTheOldOne) {
  source->clip = LoadClip("tone_1s.ogg");
  source->Play();
  world.Advance(0.2);
  source->clip = LoadClip("tone_stereo_0_25s.wav");
  source->Play();
  // Only 0.45 s have passed since the 1 s clip began, so a count of zero shows that the second
  // Play stopped it.
  world.Advance(0.25);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(world.audio.VoiceCount(), 0u);
}

TEST_P(SourcePlayback, PlayWithoutAClipOnlyStops) {
  source->clip = LoadClip("tone_1s.ogg");
  source->Play();
  source->clip = nullptr;
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(world.audio.VoiceCount(), 0u);
}

TEST_P(SourcePlayback, PauseHoldsThePosition) {
  source->clip = LoadClip("tone_0_5s.wav");
  source->Play();
  world.Advance(0.2);
  source->Pause();
  // The pause lasts twice the clip's length and must use up none of it. With 0.2 s played, 0.3 s
  // remain: still playing after 0.25 s more, over after another 0.05 s.
  world.Advance(1.0);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(source->IsPaused());
  EXPECT_NEAR(source->PlaybackTime(), 0.2, 1e-6);
  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
  world.Advance(0.25);
  EXPECT_TRUE(source->IsPlaying());
  world.Advance(0.05);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_P(SourcePlayback, PlayOnAwakeStartsWhenTheNodeFirstBecomesActive) {
  engine::Node* node = world.scene.Root()->CreateChild("Jingle");
  // Switched off before the component is added, because on an active node creation happens inside
  // AddComponent, before clip and playOnAwake could be set.
  node->SetActive(false);
  auto* jingle = node->AddComponent<AudioSource>();
  jingle->clip = LoadClip("tone_0_5s.wav");
  jingle->playOnAwake = true;
  EXPECT_FALSE(jingle->IsPlaying());
  node->SetActive(true);
  EXPECT_TRUE(jingle->IsPlaying());
}

TEST_P(SourcePlayback, DestroyingTheNodeStopsEverythingItPlays) {
  source->clip = LoadClip("tone_1s.ogg");
  source->loop = true;
  source->Play();
  source->PlayOneShot(LoadClip("tone_0_5s.wav"));
  EXPECT_EQ(world.audio.VoiceCount(), 2u);
  source->GetNode()->Destroy();
  // Destruction is deferred to the end of the frame, so the voices are counted only after one has
  // run.
  world.Frame();
  EXPECT_EQ(world.audio.VoiceCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Outputs, SourcePlayback, audio_test::BothModes(), audio_test::ModeName);

}  // namespace
