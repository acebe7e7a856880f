// One-shot effects, the spin and page-turn sounds, the sound switch and the master gate.
#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "flow_harness.h"

namespace {

using spinsight::SoundManager;

// SetUp loads the manager but runs no frame. The volume comes up in the first frame, so a test
// that needs audible sound calls h.Frame() first.
class SoundEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    root = h.Instantiate("sound_manager.json");
    ASSERT_NE(root, nullptr);
    sound = SoundManager::instance;
    ASSERT_NE(sound, nullptr);
  }

  flowtest::Harness h;
  engine::Node* root = nullptr;
  SoundManager* sound = nullptr;
};

TEST_F(SoundEffects, OneShotsBeforeTheFirstFrameAreSilentAndOverlapAtFullVolumeAfter) {
  sound->PlayAudioClip(sound->mainButton);
  ASSERT_EQ(sound->audioSource->OneShotVoices().size(), 1u);
  // The voice exists but is silent, since no frame has yet raised the manager's volume.
  EXPECT_FLOAT_EQ(h.audio.State(sound->audioSource->OneShotVoices()[0])->volume, 0);

  h.Frame();
  // Waiting 0.3 s lets the 0.25 s clip end, so the count of two below holds just the new voices.
  h.RunFor(0.3);  // the first one-shot (0.25 s) is over
  sound->PlayAudioClip(sound->hintButton);
  sound->PlayAudioClip(sound->hintButton);
  EXPECT_EQ(sound->audioSource->OneShotCount(), 2u);
  for (engine::VoiceId v : sound->audioSource->OneShotVoices())
    EXPECT_FLOAT_EQ(h.audio.State(v)->volume, 1);
  // A null clip is ignored: the count stays at two and nothing is stopped.
  sound->PlayAudioClip(nullptr);
  EXPECT_EQ(sound->audioSource->OneShotCount(), 2u);
}

TEST_F(SoundEffects, TheSpinAndPageTurnSoundsAreNeverRestartedWhilePlaying) {
  // Member pointers pair each play method with the source it uses, so one sequence tests both.
  struct Case {
    const char* name;
    void (SoundManager::*play)();
    engine::AudioSource* SoundManager::*source;
  };
  const Case cases[] = {
      {"spin", &SoundManager::PlaySpin, &SoundManager::audioSourceSpin},
      {"page turn", &SoundManager::PlayNextPageLevel, &SoundManager::nextPageLevelAudioSource},
  };
  h.Frame();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::AudioSource* source = sound->*c.source;
    (sound->*c.play)();
    ASSERT_TRUE(source->IsPlaying());
    // Each new playback gets a new voice id, so an unchanged id proves that the sound was not
    // restarted.
    const engine::VoiceId first = source->MainVoice();
    // Dragging: a request every frame for 0.4 s keeps the one sound going.
    for (int i = 0; i < 24; ++i) {
      h.Frame();
      (sound->*c.play)();
    }
    EXPECT_EQ(source->MainVoice(), first);
    // 24 frames of 1/60 s are 0.4 s. Had a request restarted the clip, the time would be close to
    // zero.
    EXPECT_NEAR(source->PlaybackTime(), 0.4, 0.02);
    h.RunFor(0.15);  // the 0.5 s clip has ended
    EXPECT_FALSE(source->IsPlaying());
    (sound->*c.play)();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NE(source->MainVoice(), first);
    // The sound just started again lasts 0.5 s, so it is over before the next case begins.
    h.RunFor(0.6);
  }
}

// What each request does under the sound switch and the master gate.
struct GateCase {
  // The first two fields are the input of a case, the other three say which group of sounds is
  // expected to play.
  bool soundEnable;
  bool haveSound;
  bool oneShot;  // PlayAudioClip and the jingles
  bool music;
  bool ownSources;  // spin and page turn
};

TEST_F(SoundEffects, TheSoundSwitchAndTheMasterGateSilenceTheirShare) {
  // The sound switch governs one-shots and the spin and page-turn sources; the master gate governs
  // one-shots and music. One-shots therefore need both, and in the third row the spin and
  // page-turn sounds still play with the gate closed.
  const GateCase cases[] = {
      {true, true, true, true, true},
      {false, true, false, true, false},
      {true, false, false, false, true},
      {false, false, false, false, false},
  };
  h.Frame();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "soundEnable " << c.soundEnable << ", haveSound "
                                    << c.haveSound);
    sound->SetSoundEnable(c.soundEnable);
    // The fallback of -1 tells a key that was never stored from a stored 0.
    EXPECT_EQ(h.prefs.GetInt("SoundKey", -1), c.soundEnable ? 1 : 0);
    sound->haveSound = c.haveSound;

    sound->PlayAudioClip(sound->mainButton);
    sound->PlayRandomAudioClip(sound->listDialogLose);
    sound->PlayWin();
    // Three voices: the button, the random dialog clip and the win jingle.
    EXPECT_EQ(sound->audioSource->OneShotCount(), c.oneShot ? 3u : 0u);

    sound->PlayBackgroundSound(sound->listMusicGamePlay);
    EXPECT_EQ(sound->backgroundSound->IsPlaying(), c.music);

    sound->PlaySpin();
    sound->PlayNextPageLevel();
    EXPECT_EQ(sound->audioSourceSpin->IsPlaying(), c.ownSources);
    EXPECT_EQ(sound->nextPageLevelAudioSource->IsPlaying(), c.ownSources);

    // Silence everything before the next case.
    sound->audioSource->Stop();
    sound->audioSourceSpin->Stop();
    sound->nextPageLevelAudioSource->Stop();
    sound->backgroundSound->Stop();
    // With a clip still loaded, the next music request would be a crossfade instead of an
    // immediate start.
    sound->backgroundSound->clip = nullptr;
    // PlayWin also dips the music for about 2.5 s; waiting 3 s lets that finish before the next
    // case.
    h.RunFor(3);
  }
}

TEST_F(SoundEffects, TheSoundSwitchLeavesTheMusicAlone) {
  h.Frame();
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  const engine::VoiceId track = sound->backgroundSound->MainVoice();
  sound->SetSoundEnable(false);
  h.RunFor(0.5);
  sound->SetSoundEnable(true);
  h.RunFor(0.5);
  // The same voice id after switching off and on shows that the track was neither stopped nor
  // restarted.
  EXPECT_EQ(sound->backgroundSound->MainVoice(), track);
  EXPECT_FLOAT_EQ(sound->backgroundSound->volume, 1);
}

TEST_F(SoundEffects, ASecondManagerDestroysItselfAndLeavesTheFirst) {
  engine::Node* second = h.Instantiate("sound_manager.json");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(SoundManager::instance, sound);
  // Destruction is only pending here and is carried out during the next frame, which leaves one
  // child under the root. The pointer must not be used after that frame.
  EXPECT_TRUE(second->IsDestroyPending());
  h.Frame();
  EXPECT_EQ(SoundManager::instance, sound);
  EXPECT_EQ(h.scene->Root()->ChildCount(), 1u);
}

}  // namespace
