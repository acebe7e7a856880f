#pragma once
#include <memory>

#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace spinsight {

// The level's own win and lose sounds, on the audio source of its node. They follow the sound
// switch only, not the sound manager's master gate.
class LevelSound : public engine::Component {
  SPINSIGHT_KIND(LevelSound, engine::Component)

 public:
  engine::AudioSource* audioSource = nullptr;
  std::shared_ptr<engine::AudioClip> winSound;
  // A moving item may swap in the sound of its own lose outcome.
  std::shared_ptr<engine::AudioClip> loseSound;

  void PlayWinSound();
  void PlayLoseSound();

 protected:
  void Start() override;

 private:
  void Play(const std::shared_ptr<engine::AudioClip>& sound);
};

}  // namespace spinsight
