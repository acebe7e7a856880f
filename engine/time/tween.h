#pragma once
// Placeholder interface that the scene relies on; the tween system fills it in.
namespace engine {
class Clock;
class Node;
class Component;

class TweenManager {
 public:
  explicit TweenManager(Clock* clock) : clock_(clock) {}
  void Update(float /*dt*/) {}
  void KillNode(const Node* /*node*/) {}
  void KillComponent(const Component* /*component*/) {}
  void KillAll(bool /*complete*/) {}

 private:
  [[maybe_unused]] Clock* clock_;
};
}  // namespace engine
