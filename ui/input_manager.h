#pragma once
#include <vector>

#include "engine/assets/handler_list.h"
#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"

namespace spinsight {

// Turns the primary pointer into press, hold and release events and into swipes: a move of
// more than swipeThreshold pixels between two held frames within the first timeThreshold
// seconds of a press. Both axes may fire in one frame, and one press may swipe several times.
class InputManager : public engine::Component {
  SPINSIGHT_KIND(InputManager, engine::Component)
 public:
  float swipeThreshold = 10;
  float timeThreshold = 0.3f;
  engine::HandlerList OnSwipeLeft;
  engine::HandlerList OnSwipeRight;
  engine::HandlerList OnSwipeUp;
  engine::HandlerList OnSwipeDown;
  engine::HandlerList OnMouseDown;
  // Every held frame.
  engine::HandlerList OnMouseEnter;
  engine::HandlerList OnMouseUp;

  engine::Vec3 fingerDown{};
  // Game-clock seconds of the press and of the latest held frame.
  double fingerDownTime = 0;
  engine::Vec2 fingerUp{};
  double fingerUpTime = 0;
  engine::Vec3 initialWorldFingerDown{};
  engine::Vec3 runtimeWorldFingerDown{};

  // The world point under the pointer, at depth 80.
  [[nodiscard]] engine::Vec3 MousePosToWorld() const;

  // The first T on a collider under the world point of the latest held frame (runtime) or
  // of the press.
  template <class T>
  [[nodiscard]] T* GetTouchObject(bool runtime) const {
    return GetTouchObject<T>(runtime ? runtimeWorldFingerDown : initialWorldFingerDown);
  }
  template <class T>
  [[nodiscard]] T* GetTouchObject(engine::Vec3 worldPos) const {
    engine::PhysicsWorld* physics = GetScene() ? Context().physics : nullptr;
    if (!physics) return nullptr;
    const engine::Vec2 at{worldPos.x, worldPos.y};
    for (const engine::RaycastHit2D& hit : physics->LinecastAll(at, at))
      if (hit.collider)
        if (T* found = hit.collider->GetNode()->GetComponent<T>()) return found;
    return nullptr;
  }

 protected:
  void Update() override;

 private:
  void SwipeTest();
  [[nodiscard]] engine::Vec3 PointerToWorld() const;
  [[nodiscard]] double Now() const;
};

}  // namespace spinsight
