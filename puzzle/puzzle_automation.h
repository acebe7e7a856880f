#pragma once
// What automation runs see of the puzzle: the "spins" and "items" dump fields and the spin
// locator behind `turn`. game/automation_fields.cpp puts them on each world's table.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/automation.h"

namespace engine {
class Scene;
}

namespace spinsight {

class Level;

class PuzzleAutomation {
 public:
  PuzzleAutomation() = delete;

  // The level in play: the first active one in the scene, or null.
  [[nodiscard]] static Level* LoadedLevel(engine::Scene& scene);
  // [{name, angle, held}] for each spin of the loaded level; null without a level.
  [[nodiscard]] static nlohmann::json DumpSpins(engine::Scene& scene);
  // [{name, kind, type, x, y, active, moving}] for each item of the loaded level.
  [[nodiscard]] static nlohmann::json DumpItems(engine::Scene& scene);
  // The spin node named `name`: its centre on screen and a point of its press area that
  // grabs it, away from the centre and from items (screen pixels, bottom-left origin).
  [[nodiscard]] static std::optional<engine::Automation::Grip> LocateSpin(engine::Scene& scene,
                                                                          std::string_view name);
};

}  // namespace spinsight
