#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/time/alpha_target.h"
#include "engine/time/animation_curve.h"
#include "engine/time/ease.h"
#include "engine/time/tween_manager.h"

namespace engine {

class Component;
class Node;
struct TweenDriver;

// Refers to a tween across frames without owning it; answers false once the tween has
// completed or been killed, and after its manager is gone.
class TweenHandle {
 public:
  TweenHandle() = default;
  [[nodiscard]] bool IsActive() const noexcept;
  void Kill(bool complete = false);
  explicit operator bool() const noexcept { return IsActive(); }

 private:
  friend class Tween;
  TweenHandle(std::weak_ptr<TweenManager*> manager, std::uint64_t id)
      : manager_(std::move(manager)), id_(id) {}
  std::weak_ptr<TweenManager*> manager_;
  std::uint64_t id_ = 0;
};

// One running tween, made by a TweenManager factory. Every frame it is live (after its delay)
// it applies its value and then runs the update handler; on the frame it reaches its
// duration it applies the end value exactly, runs the update handler, then the completion
// handler. The default ease is out-quad.
class Tween {
 public:
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  ~Tween();

  Tween& SetDelay(float seconds) noexcept;
  Tween& SetEase(Ease ease) noexcept;
  Tween& SetEase(const AnimationCurve& curve);
  Tween& OnUpdate(std::function<void()> handler);
  Tween& OnComplete(std::function<void()> handler);
  Tween& SetTag(std::string tag);
  // The tween dies with this component.
  Tween& SetOwner(const Component* owner) noexcept;
  // For Float/Vector/Timer tweens: the tween dies with this node and KillTarget finds it.
  Tween& SetTarget(const Node* node) noexcept;

  // True until the tween completes or is killed.
  [[nodiscard]] bool IsActive() const noexcept { return isAlive_; }
  void Kill(bool complete = false);
  [[nodiscard]] TweenHandle Handle() const;

  [[nodiscard]] std::uint64_t Id() const noexcept { return id_; }
  [[nodiscard]] float Duration() const noexcept { return duration_; }
  [[nodiscard]] float Delay() const noexcept { return delay_; }
  [[nodiscard]] const std::string& Tag() const noexcept { return tag_; }
  // Eased progress for a linear progress in [0, 1].
  [[nodiscard]] float EasedProgress(float t) const noexcept;

 private:
  friend class TweenManager;
  Tween(TweenManager& manager, std::uint64_t id, std::unique_ptr<TweenDriver> driver,
        float duration);

  TweenManager* manager_;
  std::uint64_t id_;
  std::unique_ptr<TweenDriver> driver_;
  float duration_;
  float delay_ = 0;
  Ease ease_ = Ease::OutQuad;
  std::optional<AnimationCurve> curve_;
  std::function<void()> onUpdate_;
  std::function<void()> onComplete_;
  std::string tag_;
  const Component* owner_ = nullptr;
  const Node* node_ = nullptr;
  const AlphaTarget* alpha_ = nullptr;
  double startTime_ = 0;
  std::uint64_t startFrame_ = 0;
  bool isAlive_ = true;
  bool hasBegun_ = false;
};

}  // namespace engine
