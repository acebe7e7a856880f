/*
 * Turns the pointer into press, hold, release and swipe events. Update stores positions and times
 * first and then invokes the handlers, so a handler reads the current values. A press sets the
 * starting point and time, and each held frame after it runs SwipeTest against the point before.
 * In these fields fingerDown is the latest position and fingerUp the one it is compared with.
 */
#include "ui/input_manager.h"

#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/time/clock.h"

namespace spinsight {

SPINSIGHT_REGISTER_KIND(InputManager) {
  kind.Field("swipeThreshold", &InputManager::swipeThreshold)
      .Field("timeThreshold", &InputManager::timeThreshold)
      .Field("OnSwipeLeft", &InputManager::OnSwipeLeft)
      .Field("OnSwipeRight", &InputManager::OnSwipeRight)
      .Field("OnSwipeUp", &InputManager::OnSwipeUp)
      .Field("OnSwipeDown", &InputManager::OnSwipeDown)
      .Field("OnMouseDown", &InputManager::OnMouseDown)
      .Field("OnMouseEnter", &InputManager::OnMouseEnter)
      .Field("OnMouseUp", &InputManager::OnMouseUp);
}

double InputManager::Now() const {
  return Context().clock->TimeExact();
}

engine::Vec3 InputManager::PointerToWorld() const {
  const engine::Input* input = Context().input;
  const engine::Camera* camera = Context().mainCamera;
  if (!camera) return {};
  const engine::Vec2 p = input->Position();
  return camera->ScreenToWorld({p.x, p.y, 0});
}

engine::Vec3 InputManager::MousePosToWorld() const {
  if (!GetScene()) return {0, 0, 80};
  const engine::Vec3 w = PointerToWorld();
  return {w.x, w.y, 80};
}

void InputManager::Update() {
  const engine::Input* input = Context().input;
  const engine::Vec2 p = input->Position();
  // At most one branch runs per frame, so the frame of the press tests no swipe.
  if (input->GetButtonDown()) {
    initialWorldFingerDown = PointerToWorld();
    fingerDown = {p.x, p.y, 0};
    fingerUp = p;
    fingerDownTime = Now();
    OnMouseDown.Invoke();
  } else if (input->GetButton()) {
    runtimeWorldFingerDown = PointerToWorld();
    fingerDown = {p.x, p.y, 0};
    fingerUpTime = Now();
    // Invoked on each held frame, not once per press.
    OnMouseEnter.Invoke();
    SwipeTest();
  } else if (input->GetButtonUp()) {
    OnMouseUp.Invoke();
  }
}

void InputManager::SwipeTest() {
  // The time runs from the press, so once a hold outlasts timeThreshold it gives no more swipes
  // until the next press.
  if (fingerUpTime - fingerDownTime > timeThreshold) return;
  const float dx = fingerDown.x - fingerUp.x;
  // The two axes are tested separately, so a diagonal move can invoke two handlers. From x 300 to
  // 340, dx is 40, a swipe right if swipeThreshold is below 40.
  if (std::fabs(dx) > swipeThreshold) {
    if (dx > 0)
      OnSwipeRight.Invoke();
    else
      OnSwipeLeft.Invoke();
  }
  const float dy = fingerDown.y - fingerUp.y;
  if (std::fabs(dy) > swipeThreshold) {
    if (dy > 0)
      OnSwipeUp.Invoke();
    else
      OnSwipeDown.Invoke();
  }
  // The next test starts from here, so the threshold applies to the movement between two held
  // frames, not to the whole drag.
  fingerUp = {fingerDown.x, fingerDown.y};
}

}  // namespace spinsight
