/*
 * Gives a node a main voice and a list of one-shot voices, holding only their ids; the voices
 * themselves live in the audio system. Ids may outlive their voices, so the list is pruned
 * whenever a one-shot starts or the volume is applied. The volume last sent is remembered, and the
 * frame update compares it with the public field to catch direct writes.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/assets/registry.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/context.h"

namespace engine {

SPINSIGHT_REGISTER_KIND(AudioSource) {
  kind.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop);
}

AudioSystem& AudioSource::Audio() const { return *Context().audio; }

void AudioSource::ApplyVolume(AudioSystem& audio) {
  appliedVolume_ = volume;
  audio.SetVolume(main_, volume);
  // Ended one-shots are dropped before the loop. Those left get only the source's volume, since
  // the audio system keeps each voice's own scale.
  std::erase_if(oneShots_, [&audio](VoiceId v) { return !audio.IsAlive(v); });
  for (VoiceId v : oneShots_) audio.SetVolume(v, volume);
}

void AudioSource::Play() {
  AudioSystem* audio = &Audio();
  audio->Stop(main_);
  appliedVolume_ = volume;
  // Without a clip this yields 0, so the source then has no main play, the earlier one having been
  // stopped already.
  main_ = audio->Play({clip, volume, 1, loop});
}

void AudioSource::Stop() {
  AudioSystem* audio = &Audio();
  audio->Stop(main_);
  main_ = 0;
  for (VoiceId v : oneShots_) audio->Stop(v);
  oneShots_.clear();
}

bool AudioSource::IsPlaying() const {
  return Audio().IsPlaying(main_);
}

void AudioSource::SetVolume(float value) {
  volume = std::clamp(value, 0.0f, 1.0f);
  ApplyVolume(Audio());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  AudioSystem* audio = &Audio();
  if (!oneShot) return;
  std::erase_if(oneShots_, [audio](VoiceId v) { return !audio->IsAlive(v); });
  // Volume and scale are passed apart so that later volume changes keep the scale: 0.5 with a
  // scale of 0.5 is heard at 0.25, and at 0.5 once the volume is 1. A returned 0 is no voice and
  // is not stored.
  if (const VoiceId v = audio->Play({oneShot, volume, volumeScale, false})) oneShots_.push_back(v);
}

void AudioSource::Pause() {
  Audio().SetPaused(main_, true);
}

void AudioSource::UnPause() {
  Audio().SetPaused(main_, false);
}

bool AudioSource::IsPaused() const {
  const auto state = Audio().State(main_);
  return state && state->isPaused;
}

double AudioSource::PlaybackTime() const {
  const auto state = Audio().State(main_);
  return state ? state->position : 0;
}

std::size_t AudioSource::OneShotCount() const {
  const AudioSystem* audio = &Audio();
  return static_cast<std::size_t>(std::count_if(
      oneShots_.begin(), oneShots_.end(), [audio](VoiceId v) { return audio->IsAlive(v); }));
}

void AudioSource::Created() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Update() {
  if (volume == appliedVolume_) return;
  ApplyVolume(Audio());
}

// The audio system would otherwise keep the voices going without their source, a looping one
// without end.
void AudioSource::OnDestroyed() { Stop(); }

}  // namespace engine
