/*
 * Answers from the stored choice when there is one, else from a process-wide default that starts
 * as false and is set from outside.
 */
#include "ui/reduced_motion.h"

#include <cstdlib>
#include <string_view>

#include "engine/platform/prefs_store.h"
#include "engine/platform/settings.h"
#include "game/section_settings.h"

namespace spinsight {

namespace {
bool systemDefault = false;
}

bool ReducedMotion::IsOn() {
  const engine::PrefsStore* store = SectionSettings::Store();
  // HasKey tells a stored 0, a choice of full motion, from no choice at all.
  if (!store || !store->HasKey(Key)) return systemDefault;
  return store->GetInt(Key, 0) == 1;
}

void ReducedMotion::Set(bool on) {
  if (engine::PrefsStore* store = SectionSettings::Store()) store->SetInt(Key, on ? 1 : 0);
}

bool ReducedMotion::SystemAsks(const engine::Settings* settings) {
  if (const char* value = std::getenv(EnvironmentVariable)) {
    const std::string_view v(value);
    if (v == "1" || v == "true") return true;
    if (v == "0" || v == "false") return false;
  }
  // Reached when the variable is unset or holds another word, such as "yes".
  return settings && settings->GetBool(Setting, false);
}

void ReducedMotion::SetSystemDefault(bool on) noexcept { systemDefault = on; }

float ReducedMotion::FadeTime(float seconds) { return IsOn() ? seconds * kFadeShare : seconds; }

}  // namespace spinsight
