#pragma once
#include "engine/core/kind.h"
#include "engine/core/component.h"

namespace spinsight {

class RatePopup;

// Decides when to ask for a rating: after the wins of levels 5 and 15, once per trigger
// level, and never again once the player pressed the rate button.
class RateController : public engine::Component {
  SPINSIGHT_KIND(RateController, engine::Component)
 public:
  static inline thread_local RateController* instance = nullptr;

  static constexpr const char* HasRateKey = "HasRateKey";
  static constexpr const char* RateLevelKey = "RateLevelKey";
  // After the win popup opens, before the check runs.
  static constexpr float kCheckDelay = 0.25f;
  static constexpr float kShowDelay = 0.5f;

  RatePopup* ratePopup = nullptr;

  // Stored as 1 or 0; only 1 reads as rated.
  [[nodiscard]] static bool HasRate();
  static void SetHasRate(bool value);

  // Runs right after a win, when the game controller already names the next level.
  void CheckRateStatus();

 protected:
  void Created() override;
  void OnDestroyed() override;

 private:
  // The level number at which the prompt was last scheduled.
  [[nodiscard]] static int RateLevel();
  static void SetRateLevel(int value);
  void ShowRatePopup();
};

}  // namespace spinsight
