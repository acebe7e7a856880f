/*
 * Plays effects as one-shots on one source and music on another, whose volume is moved by
 * coroutine ramps stepped once a frame. Play requests that a switch or a missing source rules out
 * are dropped silently. Track changes go through StartFade, which keeps one crossfade at a time
 * and swaps the clip in its callback at the silent midpoint. Setting a switch only stores it; the
 * music follows when UpdateSoundBG is called. volSound scales the one-shots and the ramps alike.
 */
#include "audio/sound_manager.h"

#include <algorithm>

#include "engine/assets/registry.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/random.h"
#include "engine/time/clock.h"
#include "game/section_settings.h"
#include "game/task_util.h"

namespace spinsight {

namespace {
// Clamped, so a long frame cannot overshoot: t = 1.2 with half = 1 gives 1.
float Ramp(float t, float half) { return std::min(1.0f, std::max(0.0f, t / half)); }
}  // namespace

void SoundManager::Created() {
  // The first live manager stays, and a later one destroys its own node. An instance already
  // destroyed does not count and is replaced.
  if (instance && instance != this && !instance->IsDestroyed()) {
    GetNode()->Destroy();
  } else {
    instance = this;
  }
  soundEnable = SectionSettings::SoundEnable();
  musicEnable = SectionSettings::MusicEnable();
}

void SoundManager::Start() {
  volSound = 1;
  SoundBackground();
}

void SoundManager::OnDestroyed() {
  // A duplicate on its way out must not clear the pointer to the manager that stays.
  if (instance == this) instance = nullptr;
}

void SoundManager::SetSoundEnable(bool value) {
  soundEnable = value;
  SectionSettings::SetSoundEnable(value);
}

void SoundManager::SetMusicEnable(bool value) {
  musicEnable = value;
  SectionSettings::SetMusicEnable(value);
}

void SoundManager::PlayAudioClip(const std::shared_ptr<engine::AudioClip>& audio,
                                 float volumeScale) {
  if (!haveSound || !soundEnable || !audioSource || !audio) return;
  audioSource->PlayOneShot(audio, volSound * volumeScale);
}

void SoundManager::PlayRandomAudioClip(const AudioClipList& listAudioClip) {
  if (!haveSound || !soundEnable || !audioSource || listAudioClip.empty()) return;
  if (auto clip = RandomClip(listAudioClip)) audioSource->PlayOneShot(clip, volSound);
}

void SoundManager::PlaySpin() {
  // A sound still playing is left to finish, so repeated calls during one spin do not restart it.
  if (!soundEnable || !audioSourceSpin || audioSourceSpin->IsPlaying()) return;
  audioSourceSpin->Play();
}

void SoundManager::PlayNextPageLevel() {
  if (!soundEnable || !nextPageLevelAudioSource || nextPageLevelAudioSource->IsPlaying()) return;
  nextPageLevelAudioSource->Play();
}

void SoundManager::PlayWin() {
  ControlBGM();
  PlayRandomAudioClip(listDialogWin);
}

void SoundManager::PlayLose() {
  ControlBGM();
  PlayRandomAudioClip(listDialogLose);
}

void SoundManager::SoundBackground() {
  if (backgroundSound) backgroundSound->SetVolume(volSound);
}

void SoundManager::UpdateVolume() {
  volSound = 1;
  SoundBackground();
}

void SoundManager::ControlBGM() {
  if (!GetScene()) return;
  // The two ramps are not kept: a crossfade running meanwhile keeps setting the volume too.
  GetScene()->Tasks().Start(this, VolumeDown());
  // The delay counts from the start of the fall, which lasts 1 s. It has to stay above that, or
  // both ramps would set the volume at once.
  TaskUtil::Delay(
      this, [this] { GetScene()->Tasks().Start(this, VolumeUp()); }, 1.5f);
}

void SoundManager::PlayBackgroundSound(const AudioClipList& listBg) {
  if (!haveSound || !musicEnable || !backgroundSound || listBg.empty()) return;
  // With no clip loaded there is nothing to fade out. StopBackgroundSound clears the clip, which
  // brings the next request here.
  if (!backgroundSound->clip) {
    backgroundSound->clip = RandomClip(listBg);
    backgroundSound->Play();
    return;
  }
  // The list is captured by copy because the callback runs about a second later, when the caller's
  // list may be gone. The track is picked then too, and may be the same one again.
  StartFade([this, listBg] {
    backgroundSound->clip = RandomClip(listBg);
    backgroundSound->Play();
  });
}

void SoundManager::StopBackgroundSound() {
  if (!backgroundSound) return;
  // The fade's second half still runs after the stop and brings the source's volume back up for
  // the next track.
  StartFade([this] {
    backgroundSound->Stop();
    backgroundSound->clip = nullptr;
  });
}

void SoundManager::UpdateSoundBG() {
  if (!haveSound) return;
  if (musicEnable)
    PlayBackgroundSound(listMusicMainMenu);
  else
    StopBackgroundSound();
}

void SoundManager::StartFade(std::function<void()> callback) {
  // Two crossfades would fight over the volume. Cancelling one before its midpoint also drops its
  // callback, so the latest request wins.
  coFadeBackgroundSound.Cancel();
  if (!GetScene()) return;
  coFadeBackgroundSound =
      GetScene()->Tasks().Start(this, IEFadeInSound(backgroundSound, 2, std::move(callback)));
}

engine::Task SoundManager::IEFadeInSound(engine::AudioSource* source, float duration,
                                         std::function<void()> callback) {
  // A duration of 2 gives two halves of 1 s: at t = 0.25 the volume is 0.75 of volSound on the way
  // down.
  const float half = duration * 0.5f;
  float t = 0;
  while (t < half) {
    t += FrameDelta();
    source->SetVolume(volSound * (1 - Ramp(t, half)));
    co_await engine::NextFrame();
  }
  // With a duration of 0 both loops are skipped, and this still silences the source before the
  // callback.
  source->SetVolume(0);
  if (callback) callback();
  // Starting again from 0 drops whatever the last frame of the fall ran over.
  t = 0;
  while (t < half) {
    t += FrameDelta();
    source->SetVolume(volSound * Ramp(t, half));
    co_await engine::NextFrame();
  }
  source->SetVolume(1);
}

engine::Task SoundManager::VolumeDown() {
  constexpr float half = 1;
  float t = 0;
  // The source is tested again after each frame, so the ramp ends if the pointer has been cleared
  // meanwhile.
  while (backgroundSound && t < half) {
    t += FrameDelta();
    backgroundSound->SetVolume(volSound * (1 - Ramp(t, half)));
    co_await engine::NextFrame();
  }
}

engine::Task SoundManager::VolumeUp() {
  constexpr float half = 1;
  float t = 0;
  // Rises from near 0 whatever the volume is now, so it fits only after VolumeDown has finished.
  while (backgroundSound && t < half) {
    t += FrameDelta();
    backgroundSound->SetVolume(volSound * Ramp(t, half));
    co_await engine::NextFrame();
  }
}

std::shared_ptr<engine::AudioClip> SoundManager::RandomClip(const AudioClipList& list) const {
  // Gives null for an empty list, and a list entry may itself be null, so PlayRandomAudioClip
  // tests the result.
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  const int index = Context().random->Range(0, count);
  return list[static_cast<std::size_t>(index)];
}

float SoundManager::FrameDelta() const {
  // Ramps follow the game clock: a frame with a delta of 0 leaves the volume where it is and the
  // ramp waiting.
  return Context().clock->DeltaTime();
}

// The strings are separate from the member names, so renaming a member does not change its
// registered name. The two switches and volSound are not registered; Created and Start set them.
SPINSIGHT_REGISTER_KIND(SoundManager) {
  kind.Field("listMusicGamePlay", &SoundManager::listMusicGamePlay)
      .Field("listMusicMainMenu", &SoundManager::listMusicMainMenu)
      .Field("listDialogWin", &SoundManager::listDialogWin)
      .Field("listDialogLose", &SoundManager::listDialogLose)
      .Field("audioSource", &SoundManager::audioSource)
      .Field("backgroundSound", &SoundManager::backgroundSound)
      .Field("nextPageLevelAudioSource", &SoundManager::nextPageLevelAudioSource)
      .Field("audioSourceSpin", &SoundManager::audioSourceSpin)
      .Field("mainButton", &SoundManager::mainButton)
      .Field("playButton", &SoundManager::playButton)
      .Field("backButton", &SoundManager::backButton)
      .Field("hintButton", &SoundManager::hintButton)
      .Field("moveObject", &SoundManager::moveObject)
      .Field("collectItem", &SoundManager::collectItem)
      .Field("haveSound", &SoundManager::haveSound)
      .Operation("SetSoundEnable", &SoundManager::SetSoundEnable)
      .Operation("SetMusicEnable", &SoundManager::SetMusicEnable)
      .Operation("ControlBGM", &SoundManager::ControlBGM)
      .Operation("StopBackgroundSound", &SoundManager::StopBackgroundSound)
      .Operation("UpdateSoundBG", &SoundManager::UpdateSoundBG)
      .Operation("PlaySpin", &SoundManager::PlaySpin)
      .Operation("PlayNextPageLevel", &SoundManager::PlayNextPageLevel)
      .Operation("PlayWin", &SoundManager::PlayWin)
      .Operation("PlayLose", &SoundManager::PlayLose)
      .Operation("SoundBackground", &SoundManager::SoundBackground)
      .Operation("UpdateVolume", &SoundManager::UpdateVolume);
}

}  // namespace spinsight
