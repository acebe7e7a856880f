// Every text of every language in the box that shows it: the real main scene's text nodes
// (their rectangles, fonts and sizes), the game's string tables, the engine's own layout.
// Prints a table of language x key and fails on a key a language lacks, a text that overflows
// its box or a character that neither the box's font nor its fallback has.
#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/string_table.h"
#include "engine/ui/text.h"
#include "ui_screens_rig.h"

namespace {

using screens_test::Screens;

// Boxes the code fills by key (none of the key's group is authored there): the key's group
// and the end of the box's node path.
const std::map<std::string, std::string> kBoxesSetByCode = {
    {"notice.", "Canvas/Notice/Label"},
    {"crossads.", "txtShowName"},
    {"ending_total.", "EndingScreen/Panel/Stars/Total"},
};
// What a "{0}" stands for while measuring: the widest level number.
const std::vector<std::string> kSampleArgs = {"30", "30"};

std::string GroupOf(const std::string& key) { return key.substr(0, key.rfind('.') + 1); }

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The characters of `text` that neither `font` nor its fallback can draw.
std::string MissingGlyphs(const engine::Font& font, const std::string& text) {
  std::string missing;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
    char32_t cp = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    if (cp <= 0x20) continue;
    const bool has = font.HasGlyph(cp) || (font.Fallback() && font.Fallback()->HasGlyph(cp));
    if (!has) missing += text.substr(start, length);
  }
  return missing;
}

// "fits", or what is wrong with `text` in `box`.
std::string Verdict(const engine::Text& box, const std::string& text) {
  if (!box.font) return "no font";
  if (const std::string missing = MissingGlyphs(*box.font, text); !missing.empty())
    return "missing glyph " + missing;
  const engine::UiRect rect = box.GetNode()->GetComponent<engine::RectTransform>()->Rect();
  const float wrap = box.wrapping ? rect.width : 0.0f;
  const engine::Vec2 size = box.font->Measure(text, box.fontSize, wrap, box.lineSpacing);
  // Half a unit for rounding; more is a text that sticks out.
  if (size.x > rect.width + 0.5f) return "overflows (width)";
  if (size.y > rect.height + 0.5f) return "overflows (height)";
  if (box.wrapping) {
    // A word wider than the box would be cut in the middle.
    std::size_t begin = 0;
    while (begin < text.size()) {
      const std::size_t end = std::min(text.find_first_of(" \n", begin), text.size());
      if (end > begin && box.font->Measure(text.substr(begin, end - begin), box.fontSize, 0).x >
                             rect.width + 0.5f)
        return "overflows (a word)";
      begin = end + 1;
    }
  }
  return "fits";
}

TEST(Locale, EveryTextOfEveryLanguageFitsItsBox) {
  Screens s;
  ASSERT_TRUE(s.isLoaded);
  s.Frames(2);
  const engine::StringTable& strings = s.strings;
  const std::vector<std::string> languages = strings.Languages();
  ASSERT_GE(languages.size(), 6u);

  std::map<std::string, std::vector<const engine::Text*>> boxesByKey;
  std::map<std::string, std::vector<const engine::Text*>> boxesByGroup;
  for (const engine::Text* text : s.scene->Root()->GetComponentsInChildren<engine::Text>(true)) {
    if (!text->GetNode()->GetComponent<engine::RectTransform>()) continue;
    const std::string path = text->GetNode()->Path();
    for (const auto& [group, end] : kBoxesSetByCode)
      if (EndsWith(path, end)) boxesByGroup[group].push_back(text);
    if (text->key.empty()) continue;
    boxesByKey[text->key].push_back(text);
    boxesByGroup[GroupOf(text->key)].push_back(text);
  }

  std::ostringstream table;
  table << std::left << std::setw(20) << "key";
  for (const std::string& language : languages) table << " | " << std::setw(18) << language;
  table << "\n";
  int failures = 0;
  for (const std::string& key : strings.Keys(engine::StringTable::kBaseLanguage)) {
    const auto exact = boxesByKey.find(key);
    const auto& boxes = exact != boxesByKey.end() ? exact->second : boxesByGroup[GroupOf(key)];
    table << std::setw(20) << key;
    for (const std::string& language : languages) {
      std::string verdict = "fits";
      const std::string* text = strings.Find(language, key);
      if (!text)
        verdict = "no text";
      else if (boxes.empty())
        verdict = "no box";
      for (const engine::Text* box : boxes) {
        if (verdict != "fits" || !text) break;
        verdict = Verdict(*box, engine::StringTable::Format(*text, kSampleArgs));
        if (verdict != "fits") verdict += " in " + box->GetNode()->Path();
      }
      if (verdict != "fits") {
        ++failures;
        ADD_FAILURE() << language << " " << key << ": " << verdict;
      }
      table << " | " << std::setw(18) << verdict.substr(0, verdict.find(" in "));
    }
    table << "\n";
  }
  std::cout << table.str();
  EXPECT_EQ(failures, 0);
}

// The check has teeth: a text too wide and a character no bundled face has are caught.
TEST(Locale, TheCheckCatchesAnOverflowAndAMissingGlyph) {
  Screens s;
  ASSERT_TRUE(s.isLoaded);
  const auto* play = s.Find("Canvas/MainMenu/PlayButton/Label")->GetComponent<engine::Text>();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(Verdict(*play, "JOUER"), "fits");
  EXPECT_EQ(Verdict(*play, "UN TEXTE BIEN TROP LONG"), "overflows (width)");
  EXPECT_EQ(Verdict(*play, "\u65e5"), "missing glyph \u65e5");
  const auto* body = s.Find("Canvas/RatePrompt/RatePopup/Body")->GetComponent<engine::Text>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(Verdict(*body, "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), "overflows (a word)");
}

// The letters and marks of the six languages, and of the ones likely next, in both faces
// (with their fallback): a new text needs no font work.
TEST(Locale, TheBundledFacesCoverTheLettersOfTheLanguages) {
  Screens s;
  ASSERT_TRUE(s.isLoaded);
  const char* letters =
      "áéíóúñü ÁÉÍÓÚÑÜ çãõâêôàèìòù ÇÃÕÂÊÔÀÈÌÒÙ äöß ÄÖ ëïîûœæ ËÏÎÛŒÆ «»¡¿…’“”„\u00a0";
  for (const char* face : {"fonts/Quicksand-Regular", "fonts/Quicksand-Bold"}) {
    const auto font = s.resources.Load<engine::Font>(face);
    ASSERT_TRUE(font) << face;
    EXPECT_EQ(MissingGlyphs(*font, letters), "") << face;
  }
}

// A language file with a key English lacks is a typo the table would never show.
TEST(Locale, NoLanguageHasAKeyEnglishLacks) {
  engine::StringTable strings;
  ASSERT_TRUE(strings.LoadFolder(std::filesystem::path(SPINSIGHT_DATA_DIR) / "locale"));
  for (const std::string& language : strings.Languages())
    for (const std::string& key : strings.Keys(language))
      EXPECT_NE(strings.Find(engine::StringTable::kBaseLanguage, key), nullptr)
          << language << " has '" << key << "'";
}

}  // namespace
