#pragma once
#include "engine/core/math.h"

namespace engine {

class Node;

// One pointer event as the UI event system delivers it; positions in screen pixels.
struct PointerEvent {
  Vec2 position;
  Vec2 pressPosition;
  Vec2 delta;               // since the previous event of this press
  Node* pressedNode = nullptr;  // the top element under the press, when there was one
};

// Implemented by components that take presses. The event system finds the first one at or
// above the top element under the press: it gets Down, then Up on release, and Click when the
// release lands on an element that leads to the same handler (and no drag took the press).
class PointerPressHandler {
 public:
  virtual ~PointerPressHandler() = default;
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}
};

// Implemented by components that follow drags. Found like a press handler; a drag begins once
// the pointer has moved the event system's drag threshold from the press, and a drag handler
// other than the press handler then takes the press away (no click follows).
class PointerDragHandler {
 public:
  virtual ~PointerDragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& /*event*/) {}
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  virtual void OnEndDrag(const PointerEvent& /*event*/) {}
};

}  // namespace engine
