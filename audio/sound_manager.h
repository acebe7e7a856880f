#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/time/task.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace spinsight {

using AudioClipList = std::vector<std::shared_ptr<engine::AudioClip>>;

// The game's music and shared sound effects: menu and gameplay playlists with a two-second
// crossfade, one-shot effects, win and lose jingles over a music dip, and the spin and
// page-turn sounds on sources of their own. Holds the sound and music switches and writes
// them through to the preferences.
class SoundManager : public engine::Component {
  SPINSIGHT_KIND(SoundManager, engine::Component)
 public:
  static inline thread_local SoundManager* instance = nullptr;

  AudioClipList listMusicGamePlay;
  AudioClipList listMusicMainMenu;
  AudioClipList listDialogWin;
  AudioClipList listDialogLose;

  engine::AudioSource* audioSource = nullptr;      // one-shots
  engine::AudioSource* backgroundSound = nullptr;  // music
  engine::AudioSource* nextPageLevelAudioSource = nullptr;
  engine::AudioSource* audioSourceSpin = nullptr;

  std::shared_ptr<engine::AudioClip> mainButton;
  std::shared_ptr<engine::AudioClip> playButton;
  std::shared_ptr<engine::AudioClip> backButton;
  std::shared_ptr<engine::AudioClip> hintButton;
  std::shared_ptr<engine::AudioClip> moveObject;
  std::shared_ptr<engine::AudioClip> collectItem;

  // One-shot volume and the music's full level; 0 until the first frame.
  float volSound = 0;
  bool soundEnable = true;
  bool musicEnable = true;
  // Master gate for one-shots, jingles and music (not the spin, page-turn or level sounds).
  bool haveSound = true;
  engine::TaskHandle coFadeBackgroundSound;

  [[nodiscard]] bool SoundEnable() const noexcept { return soundEnable; }
  void SetSoundEnable(bool value);
  [[nodiscard]] bool MusicEnable() const noexcept { return musicEnable; }
  void SetMusicEnable(bool value);

  // `volumeScale` softens a one-shot against the effects' level (a muted click).
  void PlayAudioClip(const std::shared_ptr<engine::AudioClip>& audio, float volumeScale = 1);
  void PlayRandomAudioClip(const AudioClipList& listAudioClip);
  // Dips the music for a jingle: silent from 1 s to 1.5 s, back at full level at 2.5 s.
  void ControlBGM();
  // Starts a random track of `listBg` at once when none is loaded, else crossfades to one.
  void PlayBackgroundSound(const AudioClipList& listBg);
  // Fades the music out over 1 s, then stops it and clears its clip.
  void StopBackgroundSound();
  // The menu music on or off by the music switch.
  void UpdateSoundBG();
  // Each starts its source's own clip unless it is already playing.
  void PlaySpin();
  void PlayNextPageLevel();
  void PlayWin();
  void PlayLose();
  void SoundBackground();
  void UpdateVolume();

 protected:
  void Created() override;
  void Start() override;
  void OnDestroyed() override;

 private:
  engine::Task VolumeDown();
  engine::Task VolumeUp();
  // Down over half of `duration`, `callback`, then up over the other half.
  engine::Task IEFadeInSound(engine::AudioSource* source, float duration,
                             std::function<void()> callback);
  void StartFade(std::function<void()> callback);
  [[nodiscard]] std::shared_ptr<engine::AudioClip> RandomClip(const AudioClipList& list) const;
  [[nodiscard]] float FrameDelta() const;
};

}  // namespace spinsight
