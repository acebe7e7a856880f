#pragma once
#include <string>
#include <vector>

namespace engine {
class PrefsStore;
class Settings;
class StringTable;
}  // namespace engine

namespace spinsight::language {

// The language the player picked with the menu's switch.
inline constexpr const char* kLanguageKey = "LanguageKey";
// The setting that overrides every other choice ("--setting language=fr").
inline constexpr const char* kLanguageSetting = "language";

// The language to start in: the setting, else the stored pick, else the first of the
// system's `preferredLocales` that a table serves, else English. Unknown names are passed over.
[[nodiscard]] std::string Choose(const engine::StringTable& strings, const engine::Settings* settings,
                                 const engine::PrefsStore* prefs,
                                 const std::vector<std::string>& preferredLocales);
// Switches to the language after the current one (in the table's order, round to the first)
// and stores it as the player's pick.
void Next(engine::StringTable& strings, engine::PrefsStore* prefs);

}  // namespace spinsight::language
