/*
 * Checks how fonts and the Text component turn strings into lines, textures and placed rectangles.
 * The first tests ask a Font directly about glyphs, its fallback and line breaks. The later ones
 * put a Text on a canvas and call TextRect, which places the text and also brings the texture
 * behind CachedTexture up to date. So TextRect has to run after a change before the cached texture
 * is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "ui_world.h"

namespace {

using engine::Font;

// `regular` is loaded through `world`, so `world` has to be declared, and thus built, before it.
struct FontFixture {
  ui_test::UiWorld world;
  std::shared_ptr<Font> regular = world.loader.Load<Font>("fonts/Quicksand-Regular");
};

TEST(TextLayout, BundledFontsLoadWithTheSymbolFallback) {
  FontFixture f;
  ASSERT_TRUE(f.regular);
  ASSERT_TRUE(f.regular->Fallback());
  EXPECT_TRUE(f.regular->HasGlyph(U'A'));
  EXPECT_FALSE(f.regular->HasGlyph(U'\u2605'));  // ★
  EXPECT_TRUE(f.regular->Fallback()->HasGlyph(U'\u2605'));
  EXPECT_FALSE(f.regular->Fallback()->Fallback());  // the symbol face stands alone
  EXPECT_TRUE(f.world.loader.Load<Font>("fonts/Quicksand-Bold"));
}

TEST(TextLayout, SymbolsDrawWithTheFallbackFace) {
  FontFixture f;
  ASSERT_TRUE(f.regular);
  std::string error;
  // Opened from its file and not through the loader, which hands out the face with the symbol
  // fallback attached.
  auto bare = Font::FromFile(std::string(SPINSIGHT_DATA_DIR) + "/fonts/Quicksand-Regular.ttf", error);
  ASSERT_TRUE(bare) << error;
  // The face alone draws its missing-glyph box; with the fallback, the star's own shape.
  const auto boxed = bare->Render("\u2605", 48, 0, engine::TextAlign::Left);
  const auto star = f.regular->Render("\u2605", 48, 0, engine::TextAlign::Left);
  ASSERT_TRUE(boxed);
  ASSERT_TRUE(star);
  // Both calls have the same arguments, so a difference in the pixels comes from the face that
  // supplied the glyph.
  EXPECT_NE(boxed->Pixels(), star->Pixels());
}

struct BreakCase {
  const char* text;
  float wrapWidthInSpaces;  // in multiples of the width of "MMMM"
  std::vector<std::string> lines;
};

TEST(TextLayout, LinesBreakAtNewlinesAndBetweenWordsToFit) {
  FontFixture f;
  ASSERT_TRUE(f.regular);
  // Measured at the size that BreakLines is given, 32, so the cases don't depend on the font's
  // exact widths. Three words hold six Ms, at least 1.5 units, and can't fit into 1.3.
  const float unit = f.regular->Measure("MMMM", 32, 0).x;
  // A wrap width of 0 turns wrapping off. A newline breaks the line even where there is plenty of
  // room, and an empty text still gives one empty line.
  const BreakCase cases[] = {
      {"MM MM MM", 0, {"MM MM MM"}},
      {"MM MM MM", 1.3f, {"MM MM", "MM"}},
      {"MM\nMM MM", 10, {"MM", "MM MM"}},
      {"MMMMMMMM", 1.1f, {"MMMM", "MMMM"}},  // a word too long for a line is cut
      {"", 1, {""}},
  };
  for (const BreakCase& c : cases)
    EXPECT_EQ(f.regular->BreakLines(c.text, 32, c.wrapWidthInSpaces * unit), c.lines) << c.text;
}

TEST(TextLayout, TextIsCachedUntilWhatItShowsChanges) {
  FontFixture f;
  ASSERT_TRUE(f.regular);
  engine::Canvas* canvas = f.world.AddCanvas();
  engine::Node* node = ui_test::AddRect(canvas->GetNode(), "Title", {.sizeDelta = {400, 100}});
  auto* text = node->AddComponent<engine::Text>();
  text->font = f.regular;
  text->text = "LEVEL 7";
  text->alignment = engine::TextAlignment::MiddleCenter;
  // The rectangle is measured from the node's pivot, here its middle, so the middle of a centred
  // text lies at 0, 0.
  const engine::UiRect rect = node->GetComponent<engine::RectTransform>()->Rect();
  const engine::UiRect placed = text->TextRect(rect, 1);
  const auto first = text->CachedTexture();
  ASSERT_TRUE(first);
  // Centred both ways.
  EXPECT_NEAR(placed.x + placed.width / 2, 0, 1);
  EXPECT_NEAR(placed.y + placed.height / 2, 0, 1);

  text->color = {1, 0, 0, 1};
  (void)text->TextRect(rect, 1);
  EXPECT_EQ(text->CachedTexture(), first);  // colour is a tint, not a new raster
  text->text = "LEVEL 17";
  const engine::UiRect wider = text->TextRect(rect, 1);
  EXPECT_NE(text->CachedTexture(), first);
  EXPECT_GT(wider.width, placed.width);
  const auto second = text->CachedTexture();
  (void)text->TextRect(rect, 2);  // a bigger screen rasterises at its own pixel size
  EXPECT_NE(text->CachedTexture(), second);
  // The second argument of TextRect scales canvas units to pixels: at 2 the texture is about twice
  // as wide as the text measured at 1. The margin of 3 pixels leaves room for rounding.
  EXPECT_NEAR(static_cast<float>(text->CachedTexture()->Width()), 2.0f * wider.width, 3);
}

TEST(TextLayout, AlignmentPlacesTheTextInItsRect) {
  FontFixture f;
  ASSERT_TRUE(f.regular);
  engine::Canvas* canvas = f.world.AddCanvas();
  engine::Node* node = ui_test::AddRect(canvas->GetNode(), "T", {.sizeDelta = {400, 200}});
  auto* text = node->AddComponent<engine::Text>();
  text->font = f.regular;
  text->text = "Hi";
  const engine::UiRect rect = node->GetComponent<engine::RectTransform>()->Rect();
  text->alignment = engine::TextAlignment::TopLeft;
  engine::UiRect r = text->TextRect(rect, 1);
  EXPECT_FLOAT_EQ(r.x, rect.x);
  // y grows upwards, so text at the top shares YMax with its rectangle, and text at the bottom
  // shares y.
  EXPECT_FLOAT_EQ(r.YMax(), rect.YMax());
  text->alignment = engine::TextAlignment::BottomRight;
  r = text->TextRect(rect, 1);
  EXPECT_FLOAT_EQ(r.XMax(), rect.XMax());
  EXPECT_FLOAT_EQ(r.y, rect.y);
}

}  // namespace

namespace {

TEST(TextLayout, ATextWithoutAFontUsesTheBundledFace) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas();
  auto* text = ui_test::AddRect(canvas->GetNode(), "T", {})->AddComponent<engine::Text>();
  // The font is there as soon as the component is added, with no frame run. Equal pointers also
  // mean that the loader gives the same object for the same name.
  EXPECT_EQ(text->font, world.loader.Load<engine::Font>(engine::Text::kDefaultFont));
  // Two null pointers would pass the comparison above, so the font is checked by itself too.
  EXPECT_TRUE(text->font);
}

}  // namespace
