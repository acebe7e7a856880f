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
  // Keys of the string table.
  static constexpr const char* kWatchForHint = "notice.watch_hint";
  static constexpr const char* kWatchForSkip = "notice.watch_skip";
  static constexpr float kFadeTime = 0.2f;
  static constexpr float kHoldTime = 2.2f;

  engine::CanvasGroup* group = nullptr;
  engine::Text* label = nullptr;

  // Shows the text of `key`, starting over when a notice is already up.
  void Show(const std::string& key);
  // The line on screen, in the current language; empty when none is.
  [[nodiscard]] std::string Showing() const;
};

}  // namespace spinsight
