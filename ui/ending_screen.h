#pragma once
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/kind.h"
#include "engine/core/math.h"

namespace engine {
class Node;
class Scene;
class Text;
}  // namespace engine

namespace spinsight {

// The closing screen after the last level is won for the first time: the stars earned (or the
// levels played, before there are stars), the characters celebrating and word of more levels.
// It shows once (stored); its button goes on to the level list.
class EndingScreen : public engine::Component {
  SPINSIGHT_KIND(EndingScreen, engine::Component)
 public:
  static constexpr const char* ShownKey = "EndingShownKey";
  // Stars are stored per level under StarKey_N by the level's best result.
  static constexpr const char* StarKeyPrefix = "StarKey_";
  static constexpr float kHopHeight = 36.0f;
  static constexpr float kHopTime = 0.6f;

  static thread_local EndingScreen* instance;
  // For automation dumps: whether it shows, and the total it shows.
  [[nodiscard]] static nlohmann::json AutomationState(engine::Scene& scene);

  engine::Node* panel = nullptr;  // everything the screen shows
  engine::Text* totalText = nullptr;
  std::vector<engine::Node*> characters;

  // Not shown yet on this device.
  [[nodiscard]] static bool IsDue();
  // The sum of the stored stars, or -1 when no level has any.
  [[nodiscard]] static int TotalStars();
  // "42 stars", or the number of levels played when there are no stars.
  // The stars earned over every level, or the level count when none are stored.
  void ShowTotal();

  void OnOpen();
  void OnClose();
  // The button: the level list, from its first row, under the fade.
  void OnClickContinue();
  [[nodiscard]] bool Showing() const;

 protected:
  void Created() override;
  void OnDestroyed() override;

 private:
  void Hop(engine::Node* character, engine::Vec3 base, float delay);

  std::vector<engine::Vec3> bases_;
};

}  // namespace spinsight
