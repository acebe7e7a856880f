/*
 * Pops the box in with a scale tween whose end starts a timer, and that timer sets the flag
 * OnClose tests. Both the close button's path and the rate button's path end in OnClose.
 */
#include "ui/rate_popup.h"

#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/time/tween.h"
#include "game/task_util.h"
#include "services/bridge.h"
#include "ui/rate_controller.h"
#include "ui/ui_controller.h"

namespace spinsight {

void RatePopup::OnOpen() {
  GetNode()->SetActive(true);
  if (engine::Scene* scene = GetScene(); scene && container)
    scene->Tweens()
        .Scale(container, {1, 1, 1}, kPopTime)
        .SetEase(engine::Ease::OutBack)
        .SetOwner(this)
        .OnComplete([this] {
          // The controller owns the unlock, as it owns the prompt's other delays.
          engine::Component* owner = RateController::instance;
          if (!owner) owner = this;
          TaskUtil::Delay(owner, [this] { allowClickClose = true; }, kCloseLockTime);
        });
  if (UIController::instance) UIController::instance->FadeInPanel();
}

// Locks closing again and shrinks the box to zero, so the next opening grows from nothing and
// stays locked for another 0.5 + 0.5 = 1 second.
void RatePopup::OnClose() {
  if (!allowClickClose) return;
  allowClickClose = false;
  if (UIController::instance) UIController::instance->FadeOutPanel();
  if (container) container->SetLocalScale({0, 0, 0});
  GetNode()->SetActive(false);
}

void RatePopup::OnRateButtonClick() {
  Context().log->Error("Rate");
  // Stored before OnClose, so a press during the lock counts as rated although the popup stays
  // open.
  RateController::SetHasRate(true);
  if (Bridge::instance) Bridge::instance->OpenRate();
  OnClose();
}

SPINSIGHT_REGISTER_KIND(RatePopup) {
  kind.Field("container", &RatePopup::container)
      .Operation("OnOpen", &RatePopup::OnOpen)
      .Operation("OnClose", &RatePopup::OnClose)
      .Operation("OnRateButtonClick", &RatePopup::OnRateButtonClick);
}

}  // namespace spinsight
