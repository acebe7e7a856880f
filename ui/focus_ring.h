#pragma once
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/kind.h"
#include "engine/core/math.h"
#include "ui/focus_action.h"

namespace engine {
class Button;
class Node;
class RectTransform;
class Scene;
}  // namespace engine

namespace spinsight {

class RotateObject;

// Play without a pointer: keys and gamepad buttons move a focus between the spins of the level
// in play, or between the buttons a tap could reach on the screen in front; they turn the
// focused spin a quarter, press the focused button, and go back, restart or ask for the hint.
// Whatever a tap would not reach (an item moves, a popup or fade covers it) keys do not reach
// either. A level starts with nothing focused, and a press of the pointer ends the focus.
class FocusRing : public engine::Component {
  SPINSIGHT_KIND(FocusRing, engine::Component)
 public:
  // Drawn around a focused spin, and around a focused button.
  engine::RectTransform* spinRing = nullptr;
  engine::RectTransform* buttonFrame = nullptr;
  // Canvas units between the focused thing's edge and the ring's middle.
  float margin = 14;

  static inline thread_local FocusRing* instance = nullptr;
  // For automation dumps: the path of the focused node, null (shown) when none.
  [[nodiscard]] static nlohmann::json AutomationState(engine::Scene& scene);

  // The focused spin or button's node, or null.
  [[nodiscard]] engine::Node* Focused() const;
  void Apply(FocusAction action);

 protected:
  void Created() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  struct Target {
    engine::Component* component = nullptr;  // a RotateObject or an engine::Button
    engine::Vec2 centre;                     // screen pixels
    engine::Vec2 size;                       // screen pixels
  };
  // The spins of a level that takes turns, else the reachable buttons, in focus order.
  [[nodiscard]] std::vector<Target> Targets() const;
  [[nodiscard]] std::vector<Target> SpinTargets() const;
  [[nodiscard]] std::vector<Target> ButtonTargets() const;
  [[nodiscard]] const Target* Find(const std::vector<Target>& targets, const engine::Component* c) const;
  void SetFocus(const Target* target);
  void Step(const std::vector<Target>& targets, int by);
  void Towards(const std::vector<Target>& targets, engine::Vec2 direction);
  // Presses the one reachable button whose path ends with `path`; false when there is none.
  bool PressNamed(const char* path) const;
  void Place();

  engine::Component* focused_ = nullptr;
  std::weak_ptr<const void> focusedLiveness_;
  const void* levelSeen_ = nullptr;
  std::weak_ptr<const void> levelLiveness_;
};

}  // namespace spinsight
