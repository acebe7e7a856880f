#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Clock;
class Component;
class Node;
class Tween;
struct AlphaTarget;
struct TweenDriver;

// Runs the tweens of one scene (include engine/time/tween.h to configure them). A factory
// returns the new tween for fluent set-up:
//   scene.Tweens().Scale(node, {1, 1, 1}, 0.25f).SetDelay(0.5f).OnComplete([] { ... });
// The reference stays valid at least until the next Update(); keep a TweenHandle to refer
// to the tween on later frames. A tween is first advanced on the frame after the one that
// started it, so nothing of it runs inside the call that starts it.
// Tweens on inactive nodes keep running; they die, without completing, when their target
// node or their owner component is destroyed.
class TweenManager {
 public:
  explicit TweenManager(Clock* clock);
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;
  ~TweenManager();

  // World position, or local position when `local`.
  Tween& Move(Node* node, Vec3 to, float duration, bool local = false);
  // World Euler angles; Z goes the shortest way round.
  Tween& Rotate(Node* node, Vec3 eulerTo, float duration);
  // Local scale.
  Tween& Scale(Node* node, Vec3 to, float duration);
  Tween& Fade(AlphaTarget* target, float to, float duration);
  Tween& Float(std::function<float()> getter, std::function<void(float)> setter, float to,
               float duration);
  Tween& Vector(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
                float duration);
  // Changes nothing; for its handlers.
  Tween& Timer(float duration);
  // From the node's position at the start through each waypoint in turn, at constant speed
  // (the ease shapes the progress along the whole path). Waypoints are world positions, or
  // local ones when `local`.
  Tween& Path(Node* node, std::vector<Vec3> waypoints, float duration, bool local = false);

  // Advances every tween by one frame; `dt` counts only when there is no clock.
  void Update(float dt);

  // Each returns how many tweens it killed. With `complete`, each tween jumps to its end
  // value and runs its completion handler.
  int KillTarget(const Node* node, bool complete = false);
  int KillTarget(const AlphaTarget* target, bool complete = false);
  int KillTag(std::string_view tag, bool complete = false);
  int KillAll(bool complete = false);
  // The node or component is being destroyed: its tweens die without completing.
  void KillNode(const Node* node);
  void KillComponent(const Component* component);

  [[nodiscard]] bool IsActive(std::uint64_t id) const noexcept;
  void Kill(std::uint64_t id, bool complete);
  // Live tweens (waiting out their delay or running).
  [[nodiscard]] std::size_t Count() const noexcept;

 private:
  friend class Tween;
  friend class TweenHandle;
  Tween& Add(const Node* node, std::unique_ptr<TweenDriver> driver, float duration);
  [[nodiscard]] double Now() const noexcept;
  [[nodiscard]] std::uint64_t Frame() const noexcept;
  void Step(Tween& tween, double now);
  void Finish(Tween& tween, bool complete);
  void RunCompletion(Tween& tween);
  template <class Pred>
  int KillWhere(Pred pred, bool complete);
  void Sweep();

  Clock* clock_;
  // Tweens live behind pointers so that references survive growth of the list.
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::unordered_map<std::uint64_t, Tween*> byId_;
  std::uint64_t nextId_ = 1;
  double ownTime_ = 0;           // without a clock
  std::uint64_t ownFrame_ = 0;  // without a clock
  int updating_ = 0;
  // Lets handles notice that the manager is gone.
  std::shared_ptr<TweenManager*> self_;
};

}  // namespace engine
