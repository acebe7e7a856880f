/*
 * Picks the language to start in and steps through the languages of the string table. Choose reads
 * the same stored key that Next writes, so a pick made with Next is a candidate the next time
 * Choose gets that store.
 */
#include "ui/language.h"

#include <algorithm>

#include "engine/platform/prefs_store.h"
#include "engine/platform/settings.h"
#include "engine/ui/string_table.h"

namespace spinsight::language {

std::string Choose(const engine::StringTable& strings, const engine::Settings* settings,
                   const engine::PrefsStore* prefs,
                   const std::vector<std::string>& preferredLocales) {
  const std::vector<std::string> available = strings.Languages();
  std::vector<std::string> wanted;
  // The order of these two pushes is the priority: the exact-name loop returns the first hit, so
  // the setting beats the stored pick.
  if (settings) wanted.push_back(settings->GetString(kLanguageSetting));
  if (prefs) wanted.push_back(prefs->GetString(kLanguageKey));
  // An exact name first: "pt-BR" from the setting must not lose to a looser system match.
  for (const std::string& name : wanted)
    if (std::find(available.begin(), available.end(), name) != available.end()) return name;
  // Then as locale names: "de-AT" or "pt" still find a table.
  wanted.insert(wanted.end(), preferredLocales.begin(), preferredLocales.end());
  std::string matched = engine::StringTable::Match(wanted, available);
  return matched.empty() ? engine::StringTable::kBaseLanguage : matched;
}

void Next(engine::StringTable& strings, engine::PrefsStore* prefs) {
  const std::vector<std::string> available = strings.Languages();
  if (available.empty()) return;
  auto it = std::find(available.begin(), available.end(), strings.Language());
  // With en, fr and de listed and de current, the step wraps to en; a current language that is not
  // in the list also leads to en.
  const std::string& next =
      (it == available.end() || std::next(it) == available.end()) ? available.front() : *std::next(it);
  strings.SetLanguage(next);
  if (prefs) prefs->SetString(kLanguageKey, next);
}

}  // namespace spinsight::language
