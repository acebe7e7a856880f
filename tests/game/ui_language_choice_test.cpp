// Which language the game starts in, and the menu switch's round of languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/prefs_store.h"
#include "engine/platform/settings.h"
#include "engine/ui/string_table.h"
#include "ui/language.h"

namespace {

namespace language = spinsight::language;

// The tables are empty because the tests need only the names of the languages, not their texts.
engine::StringTable Game() {
  engine::StringTable t;
  for (const char* name : {"de", "en", "es", "fr", "it", "pt-BR"}) t.LoadText(name, "{}", name);
  return t;
}

// Matching falls back to the language part: pt_PT finds pt-BR and de-AT finds de. A name with no
// table is passed over, so xx and yy give way to the system's es_ES, and ja_JP to the next system
// entry or to English.
TEST(LanguageChoice, SettingThenStoredPickThenSystemThenEnglish) {
  const struct {
    const char* setting;
    const char* stored;
    std::vector<std::string> system;
    const char* expected;
  } cases[] = {
      {"", "", {}, "en"},
      {"", "", {"de_DE.UTF-8", "en_US.UTF-8"}, "de"},
      {"", "", {"ja_JP.UTF-8", "pt_PT.UTF-8"}, "pt-BR"},
      {"", "", {"ja_JP.UTF-8"}, "en"},
      {"", "it", {"de_DE.UTF-8"}, "it"},
      {"fr", "it", {"de_DE.UTF-8"}, "fr"},
      {"pt-BR", "", {"pt_PT"}, "pt-BR"},
      {"de-AT", "", {"es_ES"}, "de"},
      {"xx", "yy", {"es_ES"}, "es"},
  };
  const engine::StringTable strings = Game();
  for (const auto& c : cases) {
    engine::Settings settings;
    // The key is written only when the row has a value, so the other rows test a missing setting.
    if (*c.setting) settings.Set(language::kLanguageSetting, c.setting);
    engine::PrefsStore prefs;
    if (*c.stored) prefs.SetString(language::kLanguageKey, c.stored);
    EXPECT_EQ(language::Choose(strings, &settings, &prefs, c.system), c.expected)
        << c.setting << " / " << c.stored;
  }
}

// Starting from it, six steps visit all six languages and end on it again, wrapping from pt-BR to
// de. The stored pick is compared after every step, not just the last.
TEST(LanguageChoice, TheSwitchGoesRoundEveryLanguageAndStoresEachPick) {
  engine::StringTable strings = Game();
  engine::PrefsStore prefs;
  strings.SetLanguage("it");
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    language::Next(strings, &prefs);
    seen.push_back(strings.Language());
    EXPECT_EQ(prefs.GetString(language::kLanguageKey), strings.Language());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"pt-BR", "de", "en", "es", "fr", "it"}));
}

}  // namespace
