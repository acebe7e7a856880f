/*
 * Plays a button's press animation and runs its callback afterwards. A click scales the node to
 * percentScale percent of its resting size, then back, and only then invokes
 * completedAnimCallback. isAnimRun stays set throughout, so clicks during the animation are
 * ignored.
 */
#include "ui/base_button.h"

#include "audio/sound_manager.h"
#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/time/tween.h"

namespace spinsight {

SPINSIGHT_REGISTER_KIND(BaseButton) {
  kind.Field("completedAnimCallback", &BaseButton::completedAnimCallback)
      .Field("percentScale", &BaseButton::percentScale)
      .Field("isSound", &BaseButton::isSound)
      .Operation("ButtonClick", &BaseButton::ButtonClick);
}

void BaseButton::ButtonClick() {
  if (isAnimRun) return;
  engine::Scene* scene = GetScene();
  if (!scene) return;
  if (isSound)
    if (SoundManager* sound = SoundManager::instance) sound->PlayAudioClip(sound->mainButton);
  // Set only once a scene is known, since nothing would clear it without the tweens.
  isAnimRun = true;
  engine::Node* node = GetNode();
  // Read while no press is running, so repeated clicks cannot shrink the button bit by bit. With
  // percentScale 90, a scale of 1 goes to 0.9 and back to 1.
  const engine::Vec3 rest = node->LocalScale();
  const float peak = percentScale / 100.0f;
  // The press takes z to 0, as a flat UI element does not mind; the return restores it.
  scene->Tweens()
      .Scale(node, {rest.x * peak, rest.y * peak, 0}, kHalfPressTime)
      .SetOwner(this)
      .OnComplete([this, node, rest] {
        GetScene()
            ->Tweens()
            .Scale(node, rest, kHalfPressTime)
            .SetOwner(this)
            .OnComplete([this] {
              // Cleared before the callback, so that the callback may itself start another click.
              isAnimRun = false;
              if (!completedAnimCallback.IsEmpty()) completedAnimCallback.Invoke();
            });
      });
}

}  // namespace spinsight
