#pragma once
#include <vector>

#include "engine/ui/event_system.h"

namespace spinsight {

// Whether a press lands on the interface, so that a press on a button never grabs a spin.
// Asked of the current event system's scene.
class InputUtil {
 public:
  InputUtil() = delete;

  static constexpr const char* kDontDrawLayer = "DontDraw";

  // True when any UI element lies under the pointer, whatever its layer.
  [[nodiscard]] static bool CheckTouchUI();
  // The elements under the only touch, top first; with no touch or several, under (0, 0).
  [[nodiscard]] static std::vector<engine::RaycastResult> GetEventSystemRaycastResults();
  // True when one of the results lies on the "DontDraw" layer.
  [[nodiscard]] static bool IsPointerOverUIElement(
      const std::vector<engine::RaycastResult>& eventSystemRaysastResults);
  [[nodiscard]] static bool IsPointerOverUIElement();
};

}  // namespace spinsight
