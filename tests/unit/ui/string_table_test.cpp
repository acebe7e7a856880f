// The string table and the Text component's key: look-up with the English base, values in
// placeholders, the best table for a list of locales, and texts that follow a change of
// language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text.h"
#include "ui_world.h"

namespace {

using engine::StringTable;

// Builds three tables for the look-up tests. "only.en" is in the English one alone, so another
// language has to fall back for it. Portuguese exists only with a region.
StringTable Tables() {
  StringTable t;
  EXPECT_TRUE(t.LoadText("en", R"({"menu.play": "PLAY", "bar.level": "LEVEL {0}", "only.en": "Hi"})", "en"));
  EXPECT_TRUE(t.LoadText("de", R"({"menu.play": "SPIELEN", "bar.level": "LEVEL {0}"})", "de"));
  EXPECT_TRUE(t.LoadText("pt-BR", R"({"menu.play": "JOGAR", "bar.level": "FASE {0}"})", "pt-BR"));
  return t;
}

TEST(StringTable, LooksUpInTheLanguageThenInEnglishThenShowsTheKey) {
  StringTable t = Tables();
  ASSERT_TRUE(t.SetLanguage("de"));
  EXPECT_EQ(t.Text("menu.play"), "SPIELEN");
  EXPECT_EQ(t.Text("only.en"), "Hi");
  EXPECT_EQ(t.Text("no.such"), "no.such");
  EXPECT_FALSE(t.Has("no.such"));
  EXPECT_EQ(t.Find("de", "only.en"), nullptr) << "a language's own table stays its own";
  // A language without a table is refused, and the one chosen before stays in force.
  EXPECT_FALSE(t.SetLanguage("xx"));
  EXPECT_EQ(t.Language(), "de");
  // The names come back sorted and not in the order of loading, which was en, de, pt-BR.
  EXPECT_EQ(t.Languages(), (std::vector<std::string>{"de", "en", "pt-BR"}));
}

TEST(StringTable, FillsPlaceholdersAndLeavesTheRestAlone) {
  // A number in braces is replaced if there is an argument at that index, counted from 0: "{1} /
  // {0}" with "4" and "3" gives "3 / 4". An index may be used twice. Without an argument, or with
  // something other than a number in the braces, the pattern's own characters stay.
  const struct {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {"LEVEL {0}", {"7"}, "LEVEL 7"},
      {"{1} / {0}", {"4", "3"}, "3 / 4"},
      {"{0}{0}", {"ab"}, "abab"},
      {"LEVEL {0}", {}, "LEVEL {0}"},
      {"{x} {} {", {"1"}, "{x} {} {"},
      {"¡{0}!", {"ñ"}, "¡ñ!"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringTable::Format(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(StringTable, MatchesLocalesByLanguageAndRegionThenLanguage) {
  // A locale's encoding and modifier are ignored and its underscore matches a hyphen, so
  // "pt_BR.UTF-8" finds "pt-BR". A table of the same language will do when the region differs, as
  // for "pt_PT". Preferences are tried in order: "C" and "POSIX" have no table, so "fr_CA"
  // decides. The result is empty when nothing matches.
  const std::vector<std::string> available = {"de", "en", "es", "fr", "it", "pt-BR"};
  const struct {
    std::vector<std::string> preferred;
    const char* expected;
  } cases[] = {
      {{"de_DE.UTF-8"}, "de"},
      {{"pt_BR.UTF-8"}, "pt-BR"},
      {{"pt_PT"}, "pt-BR"},
      {{"pt"}, "pt-BR"},
      {{"C", "POSIX", "fr_CA.UTF-8@euro"}, "fr"},
      {{"ja_JP", "it"}, "it"},
      {{"ja_JP", ""}, ""},
      {{}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringTable::Match(c.preferred, available), c.expected)
        << (c.preferred.empty() ? "" : c.preferred.front());
}

TEST(StringTable, ABadFileIsReportedAndItsGoodEntriesKept) {
  StringTable t;
  // This is valid JSON, but a list has no keys to look up, so the load fails.
  EXPECT_FALSE(t.LoadText("en", "[1, 2]", "list.json"));
  // False does not mean that nothing was loaded: the string under "a" is kept, while the number
  // under "b" is left out.
  EXPECT_FALSE(t.LoadText("en", R"({"a": "A", "b": 3})", "en.json"));
  EXPECT_EQ(t.Text("a"), "A");
  EXPECT_FALSE(t.Has("b"));
}

TEST(TextKey, ShowsTheKeysTextAndFollowsAChangeOfLanguage) {
  ui_test::UiWorld world;
  StringTable strings = Tables();
  // Set before the template is instantiated, because the texts look up their keys as they are
  // created.
  world.context.strings = &strings;
  const auto tpl = world.loader.ParseTemplateText(R"({"name": "Root", "children": [
      {"name": "Play", "components": [{"kind": "RectTransform"}, {"kind": "Text", "text": "PLAY", "key": "menu.play"}]},
      {"name": "Old", "components": [{"kind": "RectTransform"}, {"kind": "Text", "text": "Old", "key": "gone"}]},
      {"name": "Plain", "components": [{"kind": "RectTransform"}, {"kind": "Text", "text": "42"}]}]})",
                                                  "texts");
  ASSERT_TRUE(tpl);
  // Chosen before Instantiate, so the German caption below comes from the look-up at creation and
  // not from a later change.
  strings.SetLanguage("de");
  engine::Node* root = world.loader.Instantiate(*tpl, world.scene->Root());
  ASSERT_TRUE(root);
  auto* play = root->Find("Play")->GetComponent<engine::Text>();
  auto* old = root->Find("Old")->GetComponent<engine::Text>();
  auto* plain = root->Find("Plain")->GetComponent<engine::Text>();
  EXPECT_EQ(play->text, "SPIELEN") << "looked up when created";
  EXPECT_EQ(old->text, "Old") << "no table has the key: the authored text stays";
  EXPECT_EQ(plain->text, "42");

  // The same component as `plain`: a text authored without a key can be given one later.
  auto* caption = root->Find("Plain")->GetComponent<engine::Text>();
  caption->SetKey("bar.level", {"7"});
  EXPECT_EQ(caption->text, "LEVEL 7") << "at once";
  strings.SetLanguage("pt-BR");
  world.Frame();
  EXPECT_EQ(play->text, "JOGAR") << "a frame later, drawn or not";
  // The arguments passed with the key are kept and filled into the new language's pattern, so
  // "FASE {0}" still gets its 7.
  EXPECT_EQ(caption->text, "FASE 7");
  // A key set by code shows itself when it is missing, unlike the authored "Old" above, which
  // keeps its text.
  caption->SetKey("no.such");
  EXPECT_EQ(caption->text, "no.such") << "a missing text is plain to see";
  caption->SetLiteral("Seven");
  strings.SetLanguage("en");
  world.Frame();
  EXPECT_EQ(caption->text, "Seven") << "a literal is not looked up";
}

TEST(TextKey, WithoutATableTheAuthoredTextShows) {
  ui_test::UiWorld world;
  engine::Node* node = world.scene->Root()->CreateChild("Label");
  auto* text = node->AddComponent<engine::Text>();
  text->text = "PLAY";
  // The key is assigned after the component was added, so the frame below gives a look-up its
  // chance to replace the authored text.
  text->key = "menu.play";
  world.Frame();
  EXPECT_EQ(text->text, "PLAY");
}

}  // namespace
