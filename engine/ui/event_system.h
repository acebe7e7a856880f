#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

class Canvas;
class Graphic;
class Node;
class Scene;

// One element under a screen point.
struct RaycastResult {
  Node* node = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  Vec2 screenPosition;
};

// The primary pointer of one frame, as the event system reads it.
struct PointerSample {
  bool isDown = false;  // went down this frame
  bool isHeld = false;  // pressed during this frame
  bool isUp = false;    // went up this frame
  Vec2 position;
};

// Turns the primary pointer into UI events (see pointer_handler.h). One per scene does the
// work; a canvas adds one to its own node when it is created in a scene that has none.
class EventSystem : public Component {
  SPINSIGHT_KIND(EventSystem, Component)
 public:
  // Screen pixels the pointer must move from the press before a drag begins.
  float dragThreshold = 10;

  // The first live event system, or null.
  [[nodiscard]] static EventSystem* Current();
  [[nodiscard]] static EventSystem* For(const Scene* scene);

  // Every raycast-target element under the point, top first: canvases with a higher sorting
  // order first, and inside a canvas the reverse of drawing order. Inactive nodes, disabled
  // graphics and subtrees of groups that do not block raycasts are left out.
  [[nodiscard]] static std::vector<RaycastResult> RaycastAll(const Scene& scene, Vec2 screenPoint);
  // The same in the current event system's scene; empty without one.
  [[nodiscard]] static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
  // True when the primary pointer is over a raycast-target element of the current scene.
  [[nodiscard]] static bool IsPointerOverUI();
  // Whether any element of this system's scene lies under the point; asked again in the same
  // frame at the same point (every spin asks on a press), the first answer stands.
  [[nodiscard]] bool IsOverUIThisFrame(Vec2 screenPoint);

  // One frame of the pointer; Update feeds the engine input through here.
  void ProcessPointer(const PointerSample& sample);
  [[nodiscard]] bool IsDragging() const noexcept { return isDragging_; }
  // The press handler holding the current press, or null.
  [[nodiscard]] const Component* PressTarget() const noexcept { return pressTarget_; }

 protected:
  void Created() override;
  void Update() override;
  void OnDestroyed() override;

 private:
  void Press(Vec2 position);
  void Move(Vec2 position);
  void Release(Vec2 position);
  [[nodiscard]] bool IsLive(const Component* component) const;
  [[nodiscard]] bool IsLive(const Node* node) const;
  [[nodiscard]] PointerEvent MakeEvent(Vec2 position);

  Component* pressTarget_ = nullptr;
  Component* dragTarget_ = nullptr;
  Node* pressedNode_ = nullptr;
  Vec2 pressPosition_{};
  Vec2 lastPosition_{};
  bool isPressed_ = false;
  bool isDragging_ = false;
  bool isEligibleForClick_ = false;
  struct OverAnswer {
    bool isKnown = false;
    std::uint64_t frame = 0;
    Vec2 point{};
    bool isOver = false;
  } lastOver_;
};

}  // namespace engine
