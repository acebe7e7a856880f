/*
 * Tells whether the pointer is over the interface in two separate ways: CheckTouchUI asks the
 * current event system about the input's position, while the IsPointerOverUIElement overloads
 * search raycast results for a node on one layer.
 */
#include "ui/input_util.h"

#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

namespace spinsight {

namespace {

// Null without a current event system or while that system has no scene, so callers test the
// result before reading a position.
const engine::Input* CurrentInput() {
  const engine::EventSystem* events = engine::EventSystem::Current();
  return events && events->GetScene() ? events->Context().input : nullptr;
}

}  // namespace

bool InputUtil::CheckTouchUI() {
  const engine::Input* input = CurrentInput();
  if (!input) return false;
  // A non-null input proves that Current() is set, so it needs no second test.
  return engine::EventSystem::Current()->IsOverUIThisFrame(input->Position());
}

std::vector<engine::RaycastResult> InputUtil::GetEventSystemRaycastResults() {
  engine::Vec2 position{0, 0};
  if (const engine::Input* input = CurrentInput(); input && input->TouchCount() == 1)
    position = input->TouchPosition(0);
  return engine::EventSystem::RaycastAll(position);
}

bool InputUtil::IsPointerOverUIElement(
    const std::vector<engine::RaycastResult>& eventSystemRaysastResults) {
  for (const engine::RaycastResult& result : eventSystemRaysastResults)
    if (result.node && result.node->Layer() == kDontDrawLayer) return true;
  return false;
}

bool InputUtil::IsPointerOverUIElement() {
  return IsPointerOverUIElement(GetEventSystemRaycastResults());
}

}  // namespace spinsight
