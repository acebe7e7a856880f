#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/handler_list.h"
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Graphic;

// A pressable element: a release over the button that was pressed clicks it, which calls the
// authored onClick handlers and then the listeners added from code. While pressed or not
// interactable it tints its target graphic (its own node's graphic unless authored).
class Button : public Component, public PointerPressHandler {
  SPINSIGHT_KIND(Button, Component)
 public:
  bool interactable = true;
  Graphic* targetGraphic = nullptr;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  HandlerList onClick;

  void AddListener(std::function<void()> listener) { listListeners_.push_back(std::move(listener)); }
  // Drops the listeners added from code; the authored handlers stay.
  void RemoveAllListeners() noexcept { listListeners_.clear(); }
  // Calls the handlers as a click does, interactable or not.
  void Click();
  // The button's own flag and every opacity group above it, and the button is active.
  [[nodiscard]] bool IsInteractable() const;
  [[nodiscard]] bool IsPressed() const noexcept { return isPressed_; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnPointerClick(const PointerEvent& event) override;

 protected:
  void Created() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  void ApplyTint();
  // targetGraphic while it exists; it may sit on another node and be destroyed first.
  [[nodiscard]] Graphic* LiveTarget();

  std::vector<std::function<void()>> listListeners_;
  Graphic* trackedTarget_ = nullptr;  // the targetGraphic that targetLiveness_ belongs to
  std::weak_ptr<const void> targetLiveness_;
  bool isPressed_ = false;
};

}  // namespace engine
