/*
 * Configures a tween through chained setters and gives out handles that reach it by id through a
 * weak token of its manager. Kills from a tween or a handle both go to the manager, so a handle
 * never touches a tween directly.
 */
#include "engine/time/tween.h"

#include "engine/core/component.h"
#include "engine/time/tween_drivers.h"

namespace engine {

bool TweenHandle::IsActive() const noexcept {
  const auto manager = manager_.lock();
  return manager && (*manager)->IsActive(id_);
}

void TweenHandle::Kill(bool complete) {
  if (const auto manager = manager_.lock()) (*manager)->Kill(id_, complete);
}

// A zero, negative or NaN duration becomes 0.
Tween::Tween(TweenManager& manager, std::uint64_t id, std::unique_ptr<TweenDriver> driver,
             float duration)
    : manager_(&manager), id_(id), driver_(std::move(driver)), duration_(duration > 0 ? duration : 0) {}

Tween::~Tween() = default;

Tween& Tween::SetDelay(float seconds) noexcept {
  delay_ = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetEase(Ease ease) noexcept {
  ease_ = ease;
  // EasedProgress prefers a curve, so an older one must be cleared for this ease to take effect.
  curve_.reset();
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  curve_ = curve;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> handler) {
  onUpdate_ = std::move(handler);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> handler) {
  onComplete_ = std::move(handler);
  return *this;
}

Tween& Tween::SetTag(std::string tag) {
  tag_ = std::move(tag);
  return *this;
}

Tween& Tween::SetOwner(const Component* owner) noexcept {
  owner_ = owner;
  // An owner already on its way out would never tell us it is gone.
  if (owner && owner->IsDestroyed()) isAlive_ = false;
  return *this;
}

Tween& Tween::SetTarget(const Node* node) noexcept {
  node_ = node;
  return *this;
}

void Tween::Kill(bool complete) { manager_->Kill(id_, complete); }

TweenHandle Tween::Handle() const { return {manager_->self_, id_}; }

// A curve's result is used as it is, even outside 0..1. The default OutQuad turns 0.5 into 0.75.
float Tween::EasedProgress(float t) const noexcept {
  if (curve_) return curve_->Evaluate(t);
  return Evaluate(ease_, t);
}

}  // namespace engine
