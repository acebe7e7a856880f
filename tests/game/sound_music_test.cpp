// The music source: playlists, the two-second crossfade, the fade-out on stop, the music
// switch and the dip under a jingle.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "audio/sound_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "flow_harness.h"

namespace {

using spinsight::SoundManager;

// Unlike a bare load, this setup also runs one frame, so every test starts with the manager's
// volume at 1. The pointers belong to the loaded node and are valid only as long as it lives.
class SoundMusic : public ::testing::Test {
 protected:
  void Load() {
    root = h.Instantiate("sound_manager.json");
    ASSERT_NE(root, nullptr);
    sound = SoundManager::instance;
    ASSERT_NE(sound, nullptr);
    music = sound->backgroundSound;
    ASSERT_NE(music, nullptr);
    h.Frame();  // the first frame brings volSound up
  }
  void SetUp() override { Load(); }
  [[nodiscard]] float Volume() const { return music->volume; }
  [[nodiscard]] engine::VoiceId Voice() const { return music->MainVoice(); }

  flowtest::Harness h;
  engine::Node* root = nullptr;
  SoundManager* sound = nullptr;
  engine::AudioSource* music = nullptr;
};

TEST_F(SoundMusic, TheFirstTrackStartsAtOnceAtFullVolume) {
  EXPECT_FLOAT_EQ(sound->volSound, 1);
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(music->clip, sound->listMusicGamePlay[0]);
  EXPECT_FLOAT_EQ(Volume(), 1);
  h.RunFor(0.5);
  EXPECT_FLOAT_EQ(Volume(), 1);
}

// The steps add up from the second request: 0.5 s is halfway down, 0.95 s almost silent, 1.05 s
// just past the switch, 1.5 s halfway up and 2.05 s past the end.
TEST_F(SoundMusic, ACrossfadeDipsForOneSecondSwitchesAndComesBackOverTheNext) {
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  h.RunFor(0.5);
  const engine::VoiceId first = Voice();
  // Asking for the list that is already playing still starts a crossfade; it is not skipped as a
  // duplicate.
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  EXPECT_TRUE(sound->coFadeBackgroundSound.IsRunning());

  h.RunFor(0.5);
  EXPECT_NEAR(Volume(), 0.5f, 0.04f);
  EXPECT_EQ(Voice(), first);
  h.RunFor(0.45);
  EXPECT_LT(Volume(), 0.06f);
  EXPECT_EQ(Voice(), first) << "the old track plays until the volume is down";

  h.RunFor(0.1);
  EXPECT_NE(Voice(), first);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_LT(music->PlaybackTime(), 0.1) << "the new track starts from its beginning";
  h.RunFor(0.45);
  EXPECT_NEAR(Volume(), 0.5f, 0.04f);
  h.RunFor(0.55);
  EXPECT_FLOAT_EQ(Volume(), 1);
  EXPECT_FALSE(sound->coFadeBackgroundSound.IsRunning());
}

TEST_F(SoundMusic, ASecondRequestReplacesTheRunningCrossfade) {
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  h.Frame();
  const engine::VoiceId first = Voice();
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  // A copy of the handle, because the next request puts its own fade in the manager's field and
  // the old one must still be checked.
  const engine::TaskHandle firstFade = sound->coFadeBackgroundSound;
  h.RunFor(0.6);
  const float reached = Volume();
  // 0.6 s into a one-second fall from 1 leaves 0.4.
  EXPECT_NEAR(reached, 0.4f, 0.04f);

  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  EXPECT_FALSE(firstFade.IsRunning());
  int switches = 0;
  engine::VoiceId seen = first;
  // 150 frames are 2.5 s, enough for the whole two-second crossfade. The second request's switch
  // is due near frame 60; one left over from the first request would come near frame 24.
  for (int frame = 0; frame < 150; ++frame) {
    h.Frame();
    if (Voice() != seen) {
      ++switches;
      seen = Voice();
      // The switch is the second request's, one second after it, not the first's at 0.4 s.
      EXPECT_GE(frame, 55);
    }
  }
  EXPECT_EQ(switches, 1);
  EXPECT_FLOAT_EQ(Volume(), 1);
}

TEST_F(SoundMusic, StoppingFadesOutOverOneSecondAndTheNextTrackStartsWithoutAFade) {
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  h.RunFor(0.25);
  sound->StopBackgroundSound();
  h.RunFor(0.5);
  EXPECT_NEAR(Volume(), 0.5f, 0.04f);
  EXPECT_TRUE(music->IsPlaying());
  // 0.5 s and 0.55 s make 1.05 s, just past the one-second fade, when the source is stopped and
  // its clip cleared.
  h.RunFor(0.55);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(music->clip, nullptr);
  h.RunFor(1.0);
  // The volume is back at full with nothing loaded, so the next track can start without a rise.
  EXPECT_FLOAT_EQ(Volume(), 1);

  sound->UpdateSoundBG();  // music is on: a menu track, at once
  EXPECT_TRUE(music->IsPlaying());
  const auto& menu = sound->listMusicMainMenu;
  // The test accepts any track of the menu list, so it doesn't depend on which one is picked.
  EXPECT_NE(std::find(menu.begin(), menu.end(), music->clip), menu.end());
  EXPECT_FALSE(sound->coFadeBackgroundSound.IsRunning());
  h.Frame();
  EXPECT_FLOAT_EQ(Volume(), 1);
}

TEST_F(SoundMusic, TheMusicSwitchGatesRequestsIsStoredAndDrivesTheMenuMusic) {
  sound->SetMusicEnable(false);
  EXPECT_FALSE(sound->MusicEnable());
  EXPECT_EQ(h.prefs.GetInt("MusicKey", -1), 0);
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  EXPECT_FALSE(music->IsPlaying());
  // A request made while music is off is dropped: no clip is left loaded to start later.
  EXPECT_EQ(music->clip, nullptr);

  // On again with no track loaded: the menu music starts at once.
  sound->SetMusicEnable(true);
  EXPECT_EQ(h.prefs.GetInt("MusicKey", -1), 1);
  sound->UpdateSoundBG();
  EXPECT_TRUE(music->IsPlaying());
  const engine::VoiceId first = Voice();

  // Off: fades out and clears; on again while a track is loaded: a crossfade.
  sound->SetMusicEnable(false);
  sound->UpdateSoundBG();
  h.RunFor(0.5);
  // The fade-out is only halfway here, so the track is still loaded and the menu music returns by
  // crossfade.
  sound->SetMusicEnable(true);
  sound->UpdateSoundBG();
  h.RunFor(0.5);
  // The earlier fade-out, had it gone on, would have reached 0 by now. A volume near 0.5 shows
  // that the crossfade counts its own full second.
  EXPECT_NEAR(Volume(), 0.5f, 0.04f);
  EXPECT_EQ(Voice(), first);
  h.RunFor(0.6);
  EXPECT_NE(Voice(), first);
  EXPECT_TRUE(music->IsPlaying());
}

TEST_F(SoundMusic, TheSwitchesAreReadWhenTheManagerIsCreated) {
  flowtest::Harness other;
  // The switches have to be stored before the manager is instantiated, since that is when they are
  // read.
  other.prefs.SetInt("MusicKey", 0);
  other.prefs.SetInt("SoundKey", 0);
  // While an instance exists, a second manager destroys itself, so the fixture's has to go first.
  // The frame carries out the destruction and the instance becomes null. From here on root, sound
  // and music point to destroyed objects.
  root->Destroy();
  h.Frame();
  ASSERT_EQ(SoundManager::instance, nullptr);
  ASSERT_NE(other.Instantiate("sound_manager.json"), nullptr);
  ASSERT_NE(SoundManager::instance, nullptr);
  EXPECT_FALSE(SoundManager::instance->MusicEnable());
  EXPECT_FALSE(SoundManager::instance->SoundEnable());
}

// The clip length decides what is expected 0.4 s after the start: a 0.5 s clip still has its
// voice, a 0.25 s clip has none.
struct JingleCase {
  const char* name;
  std::function<void(SoundManager&)> play;
  double clipLength;
};

TEST_F(SoundMusic, AJingleDipsTheMusicSilentFromOneToOneAndAHalfSecondsAndFullAtTwoAndAHalf) {
  const JingleCase cases[] = {
      {"PlayWin", [](SoundManager& s) { s.PlayWin(); }, 0.5},
      {"PlayLose", [](SoundManager& s) { s.PlayLose(); }, 0.25},
      {"ControlBGM + PlayRandomAudioClip",
       [](SoundManager& s) {
         // Here the dip and the clip are requested separately, and the result must match that of
         // PlayWin, which does both in one call.
         s.ControlBGM();
         s.PlayRandomAudioClip(s.listDialogWin);
       },
       0.5},
  };
  sound->PlayBackgroundSound(sound->listMusicGamePlay);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    h.RunFor(0.5);
    ASSERT_FLOAT_EQ(Volume(), 1);
    // The waits below lead to about 0.5 s (half volume), 1.02 s (silent, then checked on each
    // frame up to 1.49 s), 2.01 s (half again) and 2.51 s (full).
    const double start = h.Now();
    c.play(*sound);
    EXPECT_EQ(sound->audioSource->OneShotCount(), 1u);
    h.RunFor(0.4);
    EXPECT_EQ(sound->audioSource->OneShotCount(), c.clipLength > 0.4 ? 1u : 0u);
    h.RunFor(0.1);
    EXPECT_NEAR(Volume(), 0.5f, 0.04f);
    h.RunFor(0.52);
    // This loop goes by the clock and not by a frame count, so it ends just before the volume
    // starts to rise at 1.5 s.
    while (h.Now() - start < 1.49) {
      EXPECT_FLOAT_EQ(Volume(), 0) << "at " << h.Now() - start;
      h.Frame();
    }
    h.RunFor(0.52);
    EXPECT_NEAR(Volume(), 0.5f, 0.04f);
    h.RunFor(0.5);
    EXPECT_FLOAT_EQ(Volume(), 1);
    EXPECT_TRUE(music->IsPlaying()) << "the dip never stops the music";
  }
}

}  // namespace
