/*
 * Turns pointer events into clicks and keeps the target graphic's tint in step with the button's
 * state. Press and release events set isPressed_ and retint at once, and Update() retints every
 * frame, because a group above or the interactable flag can change without an event. The graphic
 * is always reached through LiveTarget(), as it may be destroyed before the button.
 */
#include "engine/ui/button.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

void Button::Click() {
  onClick.Invoke();
  const auto listeners = listListeners_;  // a listener may add or remove listeners
  for (const auto& listener : listeners)
    if (listener) listener();
}

bool Button::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::IsInteractable(GetNode());
}

void Button::OnPointerDown(const PointerEvent&) {
  // A press on a button that is not interactable is not recorded, so enabling it mid-press does
  // not show it as pressed.
  isPressed_ = IsInteractable();
  ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
  isPressed_ = false;
  ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) Click();
}

void Button::Created() {
  if (!targetGraphic) targetGraphic = GetNode()->GetComponent<Graphic>();
  ApplyTint();
}

void Button::Update() {
  // A press that ended without reaching us (we were switched off meanwhile) is over.
  if (isPressed_) {
    const EventSystem* events = EventSystem::For(GetScene());
    if (!events || events->PressTarget() != this) isPressed_ = false;
  }
  ApplyTint();
}

void Button::OnDestroyed() {
  // The graphic may outlive the button, so it gets back a neutral white tint.
  if (Graphic* target = LiveTarget()) target->SetTint({1, 1, 1, 1});
  targetGraphic = nullptr;
}

Graphic* Button::LiveTarget() {
  // A graphic set since the last look is taken to exist now; from then on its token says.
  if (targetGraphic != trackedTarget_) {
    trackedTarget_ = targetGraphic;
    targetLiveness_ = targetGraphic ? targetGraphic->Liveness() : std::weak_ptr<const void>();
  }
  // The token is tested before the pointer is followed; the order matters because an expired token
  // means the graphic's memory may be gone.
  if (!targetGraphic || targetLiveness_.expired() || targetGraphic->IsDestroyed()) return nullptr;
  return targetGraphic;
}

void Button::ApplyTint() {
  Graphic* target = LiveTarget();
  if (!target) return;
  if (!IsInteractable())
    target->SetTint(disabledColor);
  else
    target->SetTint(isPressed_ ? pressedColor : normalColor);
}

SPINSIGHT_REGISTER_KIND(Button) {
  kind.Field("interactable", &Button::interactable)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Field("onClick", &Button::onClick)
      .Operation("Click", &Button::Click);
}

}  // namespace engine
