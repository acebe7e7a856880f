// Languages through the game binary: the setting, the menu's switch, the stored pick.
#include <gtest/gtest.h>

#include <algorithm>

#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::Screen;

// Only a first launch needs these: a later run on the same Game can leave them out and go by what
// was stored.
const std::map<std::string, std::string> kReturning = {
    {"FirstOpenKey", "0"}, {"CurrentLevelKey", "4"}, {"BiggestPlayLevelKey", "4"}};

// Compares whole strings, not parts of them, so "EN" is not found inside a longer text and "PLAY"
// must stand alone. An empty list of texts gives false.
bool Shows(const nlohmann::json& dump, const std::string& text) {
  const auto& texts = dump["ui"]["texts"];
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Opens the settings group, waits out its lock, then presses the language switch.
constexpr const char* kSwitchOnce =
    "wait 0.2\ndump\nclick MainMenu/SettingButton\nwait 0.6\nclick MainMenu/LanguageButton\n"
    "wait 0.05\ndump\n";

// One launch with two dumps, the menu before the switch and 0.05 seconds after it, so the new
// language has to show without a restart.
TEST(ScreensLanguage, TheSettingShowsTheMenuInGermanAndTheSwitchChangesItAtOnce) {
  Game game("language_setting");
  game.listExtraArgs = {"--setting", "language=de"};
  const auto run = game.RunLines(kSwitchOnce, kReturning);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2u);
  const auto& german = run.dumps[0];
  EXPECT_EQ(Screen(german), "menu");
  EXPECT_EQ(german["ui"]["language"], "de");
  EXPECT_TRUE(Shows(german, "SPIELEN")) << german["ui"]["texts"];
  EXPECT_TRUE(Shows(german, "Dreh die Scheiben. Mach den Weg frei."));
  // Together with SPIELEN above, this shows that the German text took the place of the English one
  // rather than joining it.
  EXPECT_FALSE(Shows(german, "PLAY"));
  // The switch goes on to the next language in name order: English after German.
  const auto& english = run.dumps[1];
  EXPECT_EQ(english["ui"]["language"], "en");
  EXPECT_TRUE(Shows(english, "PLAY")) << english["ui"]["texts"];
  EXPECT_TRUE(Shows(english, "EN")) << "the switch names the language it shows";
  EXPECT_FALSE(Shows(english, "SPIELEN"));
  // The pick is stored although the language came from the setting at launch.
  EXPECT_EQ(english["prefs"]["LanguageKey"], "en");
}

// Three launches share one Game, and their order matters: the first stores a pick, the second
// reads it back, the third has both the pick and a setting.
TEST(ScreensLanguage, ThePickIsKeptForTheNextLaunchAndTheSettingStillWins) {
  Game game("language_pick");
  const auto first = game.RunLines(kSwitchOnce, kReturning);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // A headless run leaves the system's locales out: English, whatever the machine says.
  EXPECT_EQ(first.dumps[0]["ui"]["language"], "en");
  // One press moves one step in name order, here from English to Spanish.
  EXPECT_EQ(first.dumps[1]["ui"]["language"], "es");
  // No preferences are passed, so Spanish can only come from the pick stored by the launch before.
  const auto next = game.RunLines("wait 0.2\ndump\n");
  ASSERT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(next.dumps[0]["ui"]["language"], "es");
  EXPECT_TRUE(Shows(next.dumps[0], "JUGAR")) << next.dumps[0]["ui"]["texts"];
  // Set only now, since it would have decided the language of the earlier launches too.
  game.listExtraArgs = {"--setting", "language=it"};
  const auto overridden = game.RunLines("wait 0.2\ndump\n");
  // The stored pick is still Spanish at this point, so Italian shows that the setting comes first.
  EXPECT_EQ(overridden.dumps[0]["ui"]["language"], "it");
  EXPECT_TRUE(Shows(overridden.dumps[0], "GIOCA"));
}

TEST(ScreensLanguage, TheResultPopupAndTheBarSpeakTheLanguage) {
  Game game("language_popup");
  game.listExtraArgs = {"--setting", "language=pt-BR"};
  // The first dump catches the bar during play, the second the popup, 4.5 seconds after the turn
  // that wins level 4.
  const auto run = game.RunLines(
      "wait 0.2\nclick MainMenu/PlayButton\nwait 1.0\ndump\nturn Spin1 90\nwait 4.5\ndump\n",
      kReturning);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_TRUE(Shows(run.dumps[0], "FASE 4")) << run.dumps[0]["ui"]["texts"];
  EXPECT_TRUE(Shows(run.dumps[0], "Dica"));
  const auto& popup = run.dumps[1];
  EXPECT_EQ(Screen(popup), "win");
  // These labels are looked for in the popup's dump only, after the check that the win popup is
  // the screen.
  for (const char* button : {"Repetir", "Fases", "Próxima"}) EXPECT_TRUE(Shows(popup, button)) << button;
  // The win popup may carry any one of these titles, so the check asks for at least one and does
  // not depend on which was chosen.
  const std::vector<std::string> titles = {"MANDOU BEM!", "BELO GIRO!", "OLHO VIVO!",
                                           "VOCÊ VIU!",   "BRILHANTE!", "PERFEITO!"};
  EXPECT_TRUE(std::any_of(titles.begin(), titles.end(),
                          [&](const std::string& t) { return Shows(popup, t); }))
      << popup["ui"]["texts"];
}

}  // namespace
