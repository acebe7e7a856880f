#pragma once
#include <memory>
#include <vector>

#include "engine/core/kind.h"
#include "engine/platform/random.h"
#include "engine/ui/graphic.h"

namespace engine {

class Sprite;

// A simple particle emitter drawn in its canvas. Play() releases `burstCount` particles at
// once and then `rate` a second for `duration` seconds (or until Stop() when looping).
// Particles start at the node's pivot, fly out at an angle within `angleSpread` degrees around
// `direction` (degrees, counter-clockwise from +x) at a speed between the two start speeds,
// fall with `gravity`, and blend size and colour from start to end over their lifetime. They
// live in the node's own units, so they move with the node. Stop() ends the emission only:
// particles already out finish their lives.
class ParticleBurst : public Component, public CanvasElement {
  SPINSIGHT_KIND(ParticleBurst, Component)
 public:
  int burstCount = 20;
  float rate = 0;
  float duration = 0;
  bool looping = false;
  bool playOnStart = false;
  float lifetime = 1;
  float startSpeedMin = 100;
  float startSpeedMax = 300;
  float direction = 90;
  float angleSpread = 360;
  Vec2 gravity{0, 0};
  float startSize = 16;
  float endSize = 16;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  std::shared_ptr<Sprite> sprite;
  int maxParticles = 500;

  // Starts emitting afresh; withChildren plays the active bursts below this node too.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  // The same with children, for handler lists (operations take no default arguments).
  void PlayAll() { Play(true); }
  void StopAll() { Stop(true); }
  // Removes every live particle.
  void Clear(bool withChildren = true);
  [[nodiscard]] bool IsEmitting() const noexcept { return isEmitting_; }
  // Emitting, or particles still alive (here or, withChildren, in the bursts below).
  [[nodiscard]] bool IsAlive(bool withChildren = true) const;
  [[nodiscard]] std::size_t ParticleCount() const noexcept { return listParticles_.size(); }

  // Advances the particles by dt seconds (the frame step does this with the clock's delta).
  void Simulate(float dt);

  void DrawInCanvas(const UiDrawContext& context) override;

  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
  };
  [[nodiscard]] const std::vector<Particle>& Particles() const noexcept { return listParticles_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  void PlayOwn();
  void Emit(int count);
  [[nodiscard]] Random& Rng();

  std::vector<Particle> listParticles_;
  Random fallbackRandom_{20240611};
  float emitTime_ = 0;
  int emittedByRate_ = 0;
  bool isEmitting_ = false;
};

}  // namespace engine
