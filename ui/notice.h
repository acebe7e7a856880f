#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/kind.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace spinsight {

// A short line over the game that fades in, stays a moment and fades out: what the player
// is told when a rewarded video was closed before it paid. Authored inactive, at alpha 0.
class Notice : public engine::Component {
  SPINSIGHT_KIND(Notice, engine::Component)
 public:
  static constexpr const char* kWatchForHint = "Watch the whole video to get your hint";
  static constexpr const char* kWatchForSkip = "Watch the whole video to skip the level";
  static constexpr float kFadeTime = 0.2f;
  static constexpr float kHoldTime = 2.2f;

  engine::CanvasGroup* group = nullptr;
  engine::Text* label = nullptr;

  // Shows `message`, starting over when a notice is already up.
  void Show(const std::string& message);
  // The line on screen, empty when none is.
  [[nodiscard]] std::string Showing() const;
};

}  // namespace spinsight
