/*
 * Emits, moves and draws the particles of one node. Playing resets the emission and releases the
 * burst; after that Update passes the clock's delta to Simulate, which ages and moves the live
 * particles and then adds those the rate has made due. DrawInCanvas turns each particle into a
 * quad. isEmitting_ governs new particles only, while the list empties by age or by Clear.
 */
#include "engine/ui/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/time/clock.h"

namespace engine {

namespace {
Color LerpColor(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
}  // namespace

// Context() is asked only once a node and a scene are known; otherwise the burst's own generator
// serves, whose fixed seed repeats the same sequence.
Random& ParticleBurst::Rng() {
  Random* shared = GetNode() && GetScene() ? Context().random : nullptr;
  return shared ? *shared : fallbackRandom_;
}

void ParticleBurst::Play(bool withChildren) {
  if (!withChildren || !GetNode()) {
    PlayOwn();
    return;
  }
  // Calls PlayOwn rather than Play, so a nested burst is not started again by each burst above it.
  for (ParticleBurst* burst : GetNode()->GetComponentsInChildren<ParticleBurst>()) burst->PlayOwn();
}

// Particles from an earlier play stay in the list and count towards maxParticles.
void ParticleBurst::PlayOwn() {
  emitTime_ = 0;
  emittedByRate_ = 0;
  isEmitting_ = true;
  Emit(burstCount);
  // A one-shot without a rate or a duration has nothing more to emit, so IsAlive depends on its
  // particles alone from here.
  if (!looping && (duration <= 0 || rate <= 0)) isEmitting_ = false;
}

void ParticleBurst::Stop(bool withChildren) {
  if (!withChildren || !GetNode()) {
    isEmitting_ = false;
    return;
  }
  for (ParticleBurst* burst : GetNode()->GetComponentsInChildren<ParticleBurst>(true))
    burst->isEmitting_ = false;
}

void ParticleBurst::Clear(bool withChildren) {
  if (!withChildren || !GetNode()) {
    listParticles_.clear();
    return;
  }
  for (ParticleBurst* burst : GetNode()->GetComponentsInChildren<ParticleBurst>(true))
    burst->listParticles_.clear();
}

bool ParticleBurst::IsAlive(bool withChildren) const {
  if (!withChildren || !GetNode()) return isEmitting_ || !listParticles_.empty();
  for (const ParticleBurst* burst : GetNode()->GetComponentsInChildren<ParticleBurst>(true))
    if (burst->isEmitting_ || !burst->listParticles_.empty()) return true;
  return false;
}

// Particles beyond maxParticles are dropped, not queued. With direction 90 and angleSpread 360 the
// angles run from -90 to 270 degrees.
void ParticleBurst::Emit(int count) {
  Random& rng = Rng();
  for (int i = 0; i < count && static_cast<int>(listParticles_.size()) < maxParticles; ++i) {
    const float angle = (direction + rng.Range(-0.5f, 0.5f) * angleSpread) * kDegToRad;
    const float speed = rng.Range(startSpeedMin, startSpeedMax);
    listParticles_.push_back({{0, 0}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0});
  }
}

void ParticleBurst::Simulate(float dt) {
  if (dt <= 0) return;
  // Velocity changes before position, so gravity already acts on this step's movement.
  std::erase_if(listParticles_, [&](Particle& p) {
    p.age += dt;
    if (p.age >= lifetime) return true;
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
    return false;
  });
  if (!isEmitting_) return;
  emitTime_ += dt;
  // A one-shot stops counting at `duration`, however long the last frame is: at rate 10 and
  // duration 1, an emitTime_ of 1.3 still gives floor(10.001) = 10 particles in total.
  const float span = looping ? emitTime_ : std::min(emitTime_, duration);
  // Counted from the start of the emission, so frame lengths do not add up rounding errors.
  const int due = static_cast<int>(std::floor(rate * span + 1e-3f)) - emittedByRate_;
  if (due > 0) {
    // Counts what was due even if the cap drops some, so they are not made up later.
    emittedByRate_ += due;
    Emit(due);
  }
  // Tested after emitting, so the last particles due still come out.
  if (!looping && emitTime_ >= duration) isEmitting_ = false;
}

void ParticleBurst::Start() {
  if (playOnStart) PlayOwn();
}

void ParticleBurst::Update() {
  Simulate(Context().clock->DeltaTime());
}

void ParticleBurst::DrawInCanvas(const UiDrawContext& context) {
  const bool hasTexture = sprite && sprite->texture;
  for (const Particle& p : listParticles_) {
    // A lifetime of zero takes the end look instead of dividing by zero.
    const float t = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
    Color c = LerpColor(startColor, endColor, t);
    c.a *= context.groupAlpha;
    const float size = Lerp(startSize, endSize, t);
    if (c.a <= 0 || size <= 0) continue;
    // Shifting by half the size centres the quad on the particle.
    const Affine quad =
        context.toScreen * Affine{size, 0, 0, size, p.position.x - size * 0.5f, p.position.y - size * 0.5f, 0};
    if (hasTexture)
      context.renderer.DrawTexture(*sprite->texture, sprite->rect, quad, c);
    else
      context.renderer.FillQuad(quad, c);
  }
}

SPINSIGHT_REGISTER_KIND(ParticleBurst) {
  kind.Field("burstCount", &ParticleBurst::burstCount)
      .Field("rate", &ParticleBurst::rate)
      .Field("duration", &ParticleBurst::duration)
      .Field("looping", &ParticleBurst::looping)
      .Field("playOnStart", &ParticleBurst::playOnStart)
      .Field("lifetime", &ParticleBurst::lifetime)
      .Field("startSpeedMin", &ParticleBurst::startSpeedMin)
      .Field("startSpeedMax", &ParticleBurst::startSpeedMax)
      .Field("direction", &ParticleBurst::direction)
      .Field("angleSpread", &ParticleBurst::angleSpread)
      .Field("gravity", &ParticleBurst::gravity)
      .Field("startSize", &ParticleBurst::startSize)
      .Field("endSize", &ParticleBurst::endSize)
      .Field("startColor", &ParticleBurst::startColor)
      .Field("endColor", &ParticleBurst::endColor)
      .Field("sprite", &ParticleBurst::sprite)
      .Field("maxParticles", &ParticleBurst::maxParticles)
      .Operation("Play", &ParticleBurst::PlayAll)
      .Operation("Stop", &ParticleBurst::StopAll);
}

}  // namespace engine
