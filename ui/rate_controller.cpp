/*
 * Keeps a rated flag and the last prompted level in the settings store, and weighs both against
 * the current level before it schedules the popup. Without a store both read as 0 and writes are
 * dropped.
 */
#include "ui/rate_controller.h"

#include "engine/assets/registry.h"
#include "engine/platform/prefs_store.h"
#include "game/game_controller.h"
#include "game/section_settings.h"
#include "game/task_util.h"
#include "ui/rate_popup.h"

namespace spinsight {

namespace {

// The levels that come next after the wins of levels 5 and 15.
constexpr int kFirstTriggerLevel = 6;
constexpr int kSecondTriggerLevel = 16;

}  // namespace

bool RateController::HasRate() {
  const engine::PrefsStore* store = SectionSettings::Store();
  return store && store->GetInt(HasRateKey, 0) == 1;
}

void RateController::SetHasRate(bool value) {
  if (engine::PrefsStore* store = SectionSettings::Store()) store->SetInt(HasRateKey, value ? 1 : 0);
}

int RateController::RateLevel() {
  const engine::PrefsStore* store = SectionSettings::Store();
  return store ? store->GetInt(RateLevelKey, 0) : 0;
}

void RateController::SetRateLevel(int value) {
  if (engine::PrefsStore* store = SectionSettings::Store()) store->SetInt(RateLevelKey, value);
}

void RateController::Created() { instance = this; }

// Clears the pointer only while it is still this one, since a controller created later has already
// replaced it.
void RateController::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

void RateController::CheckRateStatus() {
  if (!GameController::instance) return;
  const int level = GameController::instance->currentLevelID;
  if (level != kFirstTriggerLevel && level != kSecondTriggerLevel) return;
  // A stored 6 still lets level 16 through, while a stored 16 also rules out level 6 when it is
  // played again.
  if (RateLevel() >= level || HasRate()) return;
  ShowRatePopup();
  // Stored when the popup is scheduled, not when it shows, so a second check within the delay
  // finds the level already used.
  SetRateLevel(level);
}

void RateController::ShowRatePopup() {
  TaskUtil::Delay(
      this, [this] { if (ratePopup) ratePopup->OnOpen(); }, kShowDelay);
}

SPINSIGHT_REGISTER_KIND(RateController) {
  kind.Field("ratePopup", &RateController::ratePopup)
      .Operation("CheckRateStatus", &RateController::CheckRateStatus);
}

}  // namespace spinsight
