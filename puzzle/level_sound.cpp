/*
 * Plays the level's win or lose clip through the audio source on its own node, and stays silent
 * when sound is off or the clip or source is missing.
 */
#include "puzzle/level_sound.h"

#include "audio/sound_manager.h"
#include "engine/assets/registry.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "game/section_settings.h"

namespace spinsight {

void LevelSound::Start() { audioSource = GetNode()->GetComponent<engine::AudioSource>(); }

void LevelSound::PlayWinSound() { Play(winSound); }
void LevelSound::PlayLoseSound() { Play(loseSound); }

void LevelSound::Play(const std::shared_ptr<engine::AudioClip>& sound) {
  // The sound manager's setting decides; without a manager the section settings do.
  const bool isSoundOn =
      SoundManager::instance ? SoundManager::instance->SoundEnable() : SectionSettings::SoundEnable();
  if (!isSoundOn || !sound) return;
  if (!audioSource) audioSource = GetNode()->GetComponent<engine::AudioSource>();
  if (!audioSource) return;
  // Both outcomes share one source, so its clip is replaced before each play.
  audioSource->clip = sound;
  audioSource->Play();
}

SPINSIGHT_REGISTER_KIND(LevelSound) {
  kind.Field("winSound", &LevelSound::winSound)
      .Field("loseSound", &LevelSound::loseSound)
      .Operation("PlayWinSound", &LevelSound::PlayWinSound)
      .Operation("PlayLoseSound", &LevelSound::PlayLoseSound);
}

}  // namespace spinsight
