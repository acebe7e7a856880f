/*
 * Opens, animates and closes the end screen. OnOpen stores the flag that IsDue reads, fills in the
 * total, records where the characters stand in bases_ and, unless reduced motion is on, starts
 * their hops. Each hop queues the next one when it completes, so the motion lasts until OnClose
 * stops it and puts the characters back from bases_. OnClickContinue closes through the fade and
 * then opens the level list.
 */
#include "ui/ending_screen.h"

#include <nlohmann/json.hpp>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs_store.h"
#include "engine/time/ease.h"
#include "engine/time/tween.h"
#include "engine/time/tween_manager.h"
#include "engine/ui/text.h"
#include "game/section_settings.h"
#include "ui/list_level.h"
#include "ui/reduced_motion.h"
#include "ui/ui_controller.h"

namespace spinsight {

thread_local EndingScreen* EndingScreen::instance = nullptr;

nlohmann::json EndingScreen::AutomationState(engine::Scene&) {
  const EndingScreen* ending = EndingScreen::instance;
  if (!ending) return nullptr;
  return {{"showing", ending->Showing()},
          {"total", ending->totalText ? ending->totalText->text : std::string()}};
}

SPINSIGHT_REGISTER_KIND(EndingScreen) {
  kind.Field("panel", &EndingScreen::panel)
      .Field("totalText", &EndingScreen::totalText)
      .Field("characters", &EndingScreen::characters)
      .Operation("OnClickContinue", &EndingScreen::OnClickContinue);
}

void EndingScreen::Created() { instance = this; }

void EndingScreen::OnDestroyed() {
  // Cleared only while it still points here, so destroying an older screen does not unregister a
  // newer one.
  if (instance == this) instance = nullptr;
}

bool EndingScreen::IsDue() {
  const engine::PrefsStore* store = SectionSettings::Store();
  // With no store, or with the key unset, the screen counts as due; a stored 1 is what ends that.
  return !store || store->GetInt(ShownKey, 0) != 1;
}

int EndingScreen::TotalStars() {
  const engine::PrefsStore* store = SectionSettings::Store();
  if (!store) return -1;
  int total = 0;
  bool any = false;
  for (int id = 1; id <= SectionSettings::TotalLevel; ++id) {
    const std::string key = StarKeyPrefix + std::to_string(id);
    // A missing key differs from a stored 0: one level stored with 0 stars gives a total of 0,
    // while no keys at all give -1.
    if (!store->HasKey(key)) continue;
    any = true;
    total += store->GetInt(key, 0);
  }
  return any ? total : -1;
}

void EndingScreen::ShowTotal() {
  if (!totalText) return;
  const int stars = TotalStars();
  if (stars < 0)
    totalText->SetKey("ending_total.all_levels", {std::to_string(SectionSettings::TotalLevel)});
  else
    totalText->SetKey(stars == 1 ? "ending_total.one_star" : "ending_total.stars", {std::to_string(stars)});
}

bool EndingScreen::Showing() const { return panel && panel->ActiveInHierarchy(); }

void EndingScreen::OnOpen() {
  if (engine::PrefsStore* store = SectionSettings::Store()) store->SetInt(ShownKey, 1);
  if (panel) panel->SetActive(true);
  ShowTotal();
  // A null character still gets an entry, so bases_[i] keeps matching characters[i].
  bases_.clear();
  for (const engine::Node* character : characters)
    bases_.push_back(character ? character->LocalPosition() : engine::Vec3{});
  if (ReducedMotion::IsOn()) return;  // they celebrate standing still
  for (std::size_t i = 0; i < characters.size(); ++i)
    Hop(characters[i], bases_[i], kHopTime / 3 * static_cast<float>(i));
}

void EndingScreen::Hop(engine::Node* character, engine::Vec3 base, float delay) {
  engine::Scene* scene = GetScene();
  if (!scene || !character) return;
  const engine::Vec3 top{base.x, base.y + kHopHeight, base.z};
  // Up to the top and back to base in kHopTime, then again after half that time. From OnOpen three
  // characters start at 0, 0.2 and 0.4 s, and each later hop follows a 0.3 s pause.
  scene->Tweens()
      .Path(character, {top, base}, kHopTime, true)
      .SetDelay(delay)
      .SetEase(engine::Ease::Linear)
      .SetOwner(this)
      .OnComplete([this, character, base] { Hop(character, base, kHopTime / 2); });
}

void EndingScreen::OnClose() {
  engine::Scene* scene = GetScene();
  for (std::size_t i = 0; i < characters.size() && i < bases_.size(); ++i) {
    if (!characters[i]) continue;
    // The hop has to stop before the position is restored, or it would go on moving the character.
    if (scene) scene->Tweens().KillTarget(characters[i], false);
    characters[i]->SetLocalPosition(bases_[i]);
  }
  if (panel) panel->SetActive(false);
}

void EndingScreen::OnClickContinue() {
  UIController* ui = UIController::instance;
  if (!ui) return;
  ui->StartFadeScreen([this] {
    OnClose();
    if (UIController* ui = UIController::instance; ui && ui->listLevel)
      ui->listLevel->OnOpen(true, false);
  });
}

}  // namespace spinsight
