/*
 * Carries tweens from creation through stepping to removal. Every factory goes through Add(),
 * which files the tween in an owning list and an id map; Update() then steps the live ones, and
 * Step() begins the driver, applies progress and runs handlers. Ending a tween merely clears
 * isAlive_, and the object is freed later by Sweep(), so handlers may kill tweens, their own
 * included, while one is being stepped. Progress is worked out from the stored start time, not
 * summed frame by frame.
 */
#include "engine/time/tween_manager.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/time/clock.h"
#include "engine/time/tween.h"
#include "engine/time/tween_drivers.h"

namespace engine {

namespace {
// Float durations against double clock time: 27 steps of 1/60 must reach 0.45 s.
constexpr double kTimeSlack = 1e-6;

// The cast goes sideways from the interface to the component implementing it. A null target, or
// one that is not a Component, counts as not gone.
bool IsGone(const AlphaTarget* target) {
  const auto* component = dynamic_cast<const Component*>(target);
  return component && component->IsDestroyed();
}
}  // namespace

TweenManager::TweenManager(Clock* clock)
    : clock_(clock), self_(std::make_shared<TweenManager*>(this)) {}

TweenManager::~TweenManager() = default;

double TweenManager::Now() const noexcept { return clock_ ? clock_->TimeExact() : ownTime_; }

std::uint64_t TweenManager::Frame() const noexcept { return clock_ ? clock_->Frame() : ownFrame_; }

// A null driver is allowed, for timers and for factories given an unusable target. Ids only count
// up, so an old id does not come to mean a newer tween.
Tween& TweenManager::Add(const Node* node, std::unique_ptr<TweenDriver> driver, float duration) {
  const std::uint64_t id = nextId_++;
  auto tween = std::unique_ptr<Tween>(new Tween(*this, id, std::move(driver), duration));
  tween->node_ = node;
  tween->startTime_ = Now();
  tween->startFrame_ = Frame();
  Tween& ref = *tween;
  // The map borrows the pointer that tweens_ owns, so an entry must leave both together, as
  // Sweep() does.
  byId_.emplace(id, tween.get());
  tweens_.push_back(std::move(tween));
  return ref;
}

// A null node still yields a tween, marked dead, so chained set-up calls have an object to work
// on. It is never stepped, and the next sweep drops it.
Tween& TweenManager::Move(Node* node, Vec3 to, float duration, bool local) {
  Tween& t = Add(node, node ? tween_drivers::Position(node, to, local) : nullptr, duration);
  t.isAlive_ = node != nullptr;
  return t;
}

Tween& TweenManager::Rotate(Node* node, Vec3 eulerTo, float duration) {
  Tween& t = Add(node, node ? tween_drivers::Rotation(node, eulerTo) : nullptr, duration);
  t.isAlive_ = node != nullptr;
  return t;
}

Tween& TweenManager::Scale(Node* node, Vec3 to, float duration) {
  Tween& t = Add(node, node ? tween_drivers::LocalScale(node, to) : nullptr, duration);
  t.isAlive_ = node != nullptr;
  return t;
}

// Fades are filed under alpha_ with a null node_, so killing by node does not reach them; killing
// by target or component does.
Tween& TweenManager::Fade(AlphaTarget* target, float to, float duration) {
  const bool usable = target && !IsGone(target);
  Tween& t = Add(nullptr, usable ? tween_drivers::Alpha(target, to) : nullptr, duration);
  t.alpha_ = target;
  t.isAlive_ = usable;
  return t;
}

Tween& TweenManager::Float(std::function<float()> getter, std::function<void(float)> setter,
                           float to, float duration) {
  // An empty getter or setter makes the tween dead from the start, since calling an empty
  // std::function throws.
  const bool usable = getter && setter;
  Tween& t = Add(nullptr,
                 usable ? tween_drivers::Scalar(std::move(getter), std::move(setter), to) : nullptr,
                 duration);
  t.isAlive_ = usable;
  return t;
}

Tween& TweenManager::Vector(std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                            Vec3 to, float duration) {
  const bool usable = getter && setter;
  Tween& t = Add(nullptr,
                 usable ? tween_drivers::Vector(std::move(getter), std::move(setter), to) : nullptr,
                 duration);
  t.isAlive_ = usable;
  return t;
}

// Has no driver but is not marked dead, so Step() runs its handlers on the usual timing.
Tween& TweenManager::Timer(float duration) { return Add(nullptr, nullptr, duration); }

Tween& TweenManager::Path(Node* node, std::vector<Vec3> waypoints, float duration, bool local) {
  Tween& t =
      Add(node, node ? tween_drivers::Path(node, std::move(waypoints), local) : nullptr, duration);
  t.isAlive_ = node != nullptr;
  return t;
}

void TweenManager::Update(float dt) {
  if (updating_ > 0) return;  // a handler driving the manager itself
  ownTime_ += dt;
  ++ownFrame_;
  const double now = Now();
  const std::uint64_t frame = Frame();
  // While this is above zero Sweep() does nothing, so the list cannot shrink under the index loop
  // below.
  ++updating_;
  // Index loop: handlers may start tweens (appended; they wait for a later frame anyway).
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    // The frame test holds back tweens started during this frame, and the alive test skips those
    // killed by an earlier handler in the same pass.
    if (t.isAlive_ && frame > t.startFrame_) Step(t, now);
  }
  --updating_;
  Sweep();
}

void TweenManager::Step(Tween& t, double now) {
  // Started at 10.0 with a delay of 0.5, a tween seen at 10.75 has 0.25 s elapsed; a negative
  // result means it is still waiting.
  const double elapsed = now - t.startTime_ - t.delay_;
  if (elapsed + kTimeSlack < 0) return;
  if (!t.hasBegun_) {
    t.hasBegun_ = true;
    // The start value is read after the delay, so changes made to the target while waiting are
    // taken into account.
    if (t.driver_) t.driver_->Begin();
  }
  // A zero duration ends on its first step, which also keeps the division below from dividing by
  // zero.
  const bool isEnd = elapsed + kTimeSlack >= t.duration_;
  const float progress = isEnd ? 1.0f : static_cast<float>(elapsed / t.duration_);
  if (t.driver_) t.driver_->Apply(t.EasedProgress(progress));
  if (t.onUpdate_ && t.isAlive_) t.onUpdate_();
  // onUpdate_ may have killed this tween, perhaps with completion; checking again prevents a
  // second completion.
  if (isEnd && t.isAlive_) {
    // Cleared before the handler runs, so a kill from inside it returns early in Finish().
    t.isAlive_ = false;
    RunCompletion(t);
  }
}

void TweenManager::RunCompletion(Tween& t) {
  // Moved out first: the handler may start tweens or kill this one again.
  if (auto handler = std::move(t.onComplete_)) handler();
}

void TweenManager::Finish(Tween& t, bool complete) {
  if (!t.isAlive_) return;
  t.isAlive_ = false;
  if (!complete) return;
  if (t.driver_) {
    // A tween killed during its delay has not read its start yet. The path driver, for one, has no
    // points to land on until Begin() builds them.
    if (!t.hasBegun_) t.driver_->Begin();
    t.driver_->Apply(t.EasedProgress(1.0f));
  }
  t.hasBegun_ = true;
  RunCompletion(t);
}

template <class Pred>
int TweenManager::KillWhere(Pred pred, bool complete) {
  // Ids are gathered first because completion handlers may add to tweens_ and upset an iteration
  // over it. Tweens they start are not in this list, so KillAll(true) leaves those running.
  std::vector<std::uint64_t> ids;
  for (const auto& t : tweens_)
    if (t->isAlive_ && pred(*t)) ids.push_back(t->id_);
  int killed = 0;
  for (const std::uint64_t id : ids) {
    // Completion handlers may have killed later entries meanwhile.
    const auto it = byId_.find(id);
    if (it == byId_.end() || !it->second->isAlive_) continue;
    Finish(*it->second, complete);
    ++killed;
  }
  return killed;
}

int TweenManager::KillTarget(const Node* node, bool complete) {
  // Without this check a null node would match every fade, accessor tween and timer, since they
  // carry a null node_.
  if (!node) return 0;
  return KillWhere([node](const Tween& t) { return t.node_ == node; }, complete);
}

int TweenManager::KillTarget(const AlphaTarget* target, bool complete) {
  if (!target) return 0;
  return KillWhere([target](const Tween& t) { return t.alpha_ == target; }, complete);
}

int TweenManager::KillTag(std::string_view tag, bool complete) {
  return KillWhere([tag](const Tween& t) { return t.tag_ == tag; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const Tween&) { return true; }, complete);
}

void TweenManager::KillNode(const Node* node) { KillTarget(node, false); }

void TweenManager::KillComponent(const Component* component) {
  // A null component would otherwise match tweens that have no owner.
  if (!component) return;
  const auto* alpha = dynamic_cast<const AlphaTarget*>(component);
  KillWhere(
      [component, alpha](const Tween& t) {
        return t.owner_ == component || (alpha && t.alpha_ == alpha);
      },
      false);
}

bool TweenManager::IsActive(std::uint64_t id) const noexcept {
  // A dead tween stays in the map until the next sweep, so finding the id is not enough.
  const auto it = byId_.find(id);
  return it != byId_.end() && it->second->isAlive_;
}

void TweenManager::Kill(std::uint64_t id, bool complete) {
  if (const auto it = byId_.find(id); it != byId_.end()) Finish(*it->second, complete);
}

std::size_t TweenManager::Count() const noexcept {
  return static_cast<std::size_t>(std::count_if(
      tweens_.begin(), tweens_.end(), [](const auto& t) { return t->isAlive_; }));
}

void TweenManager::Sweep() {
  if (updating_ > 0) return;
  std::erase_if(tweens_, [this](const std::unique_ptr<Tween>& t) {
    if (t->isAlive_) return false;
    // The map entry goes first, while the tween and its id still exist.
    byId_.erase(t->id_);
    return true;
  });
}

}  // namespace engine
