#pragma once
#include <memory>
#include <vector>

#include "engine/core/kind.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace engine {

class AudioClip;

// Plays clips on the node's behalf: one main play (Play, Stop, IsPlaying, Pause) and any
// number of overlapping one-shots. Time is the game's: IsPlaying is true for the clip's
// length of game time after Play, whether or not a device is heard. Without an audio system
// in the context nothing plays and IsPlaying is false; the audio system must outlive the
// scene.
class AudioSource : public Component {
  SPINSIGHT_KIND(AudioSource, Component)

 public:
  std::shared_ptr<AudioClip> clip;
  // 0 to 1. SetVolume applies at once; a direct write is applied at the next frame.
  float volume = 1;
  // Read when Play starts.
  bool loop = false;
  // Plays `clip` when the component is created.
  bool playOnAwake = false;

  // Plays `clip` from its beginning, stopping the main play before it (not the one-shots).
  void Play();
  // Stops the main play and the one-shots.
  void Stop();
  // The main play only; one-shots are not counted.
  [[nodiscard]] bool IsPlaying() const;
  // Clamped to 0 to 1.
  void SetVolume(float value);
  // Plays `oneShot` once over whatever the source plays, at volume * volumeScale (following
  // later volume changes of the source).
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  // Holds the main play at its position; IsPlaying is false until UnPause.
  void Pause();
  void UnPause();
  [[nodiscard]] bool IsPaused() const;
  // Seconds of game time into the main play (held while paused); 0 when there is none.
  [[nodiscard]] double PlaybackTime() const;
  // One-shots still sounding.
  [[nodiscard]] std::size_t OneShotCount() const;
  // The voices behind the source, for diagnostics (AudioSystem::State).
  [[nodiscard]] VoiceId MainVoice() const noexcept { return main_; }
  [[nodiscard]] const std::vector<VoiceId>& OneShotVoices() const noexcept { return oneShots_; }

 protected:
  void Created() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  [[nodiscard]] AudioSystem& Audio() const;
  void ApplyVolume(AudioSystem& audio);

  VoiceId main_ = 0;
  std::vector<VoiceId> oneShots_;
  float appliedVolume_ = 1;
};

}  // namespace engine
