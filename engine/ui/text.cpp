/*
 * Shows a string, given directly or through a string-table key, as a texture placed in the node's
 * rectangle. Resolve first turns the key into the shown string, Rasterise then renders that string
 * into a cached texture, and TextRect aligns the texture for DrawInCanvas. Both the look-up and
 * the texture are redone only when a remembered input differs, so the public fields can be set
 * directly. Sizes are in canvas units outside and in pixels inside, with the scale converting
 * between them.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/assets/resource_loader.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/string_table.h"

namespace engine {

namespace {

TextAlign HorizontalOf(TextAlignment a) {
  switch (a) {
    case TextAlignment::TopCenter:
    case TextAlignment::MiddleCenter:
    case TextAlignment::BottomCenter:
      return TextAlign::Center;
    case TextAlignment::TopRight:
    case TextAlignment::MiddleRight:
    case TextAlignment::BottomRight:
      return TextAlign::Right;
    default:
      return TextAlign::Left;
  }
}

// 0 top, 1 middle, 2 bottom.
int VerticalOf(TextAlignment a) { return static_cast<int>(a) / 3; }

}  // namespace

void Text::Created() {
  if (!font) font = Context().resources->Load<Font>(kDefaultFont);
  Resolve();
}

// Every frame, so that a change of language reaches texts that are not drawn (headless runs).
void Text::Update() { Resolve(); }

void Text::SetKey(std::string newKey, std::vector<std::string> args) {
  key = std::move(newKey);
  keyArgs = std::move(args);
  // Until a table has it, the key itself shows: a missing text is plain to see.
  text = key;
  // Without this reset, setting the same key and values again would make Resolve return early and
  // leave the bare key showing.
  isResolved_ = false;
  Resolve();
}

// The empty key makes Resolve return at once, so later frames do not overwrite the literal.
void Text::SetLiteral(std::string literal) {
  key.clear();
  keyArgs.clear();
  isResolved_ = false;
  text = std::move(literal);
}

void Text::Resolve() {
  if (key.empty() || !GetNode()) return;
  const StringTable* strings = Context().strings;
  if (isResolved_ && resolvedRevision_ == strings->Revision() && resolvedKey_ == key &&
      resolvedArgs_ == keyArgs)
    return;
  // The inputs are remembered even when the look-up below fails, so a missing key is not searched
  // again until the key, its values or the table's revision changes.
  isResolved_ = true;
  resolvedRevision_ = strings->Revision();
  resolvedKey_ = key;
  resolvedArgs_ = keyArgs;
  if (strings->Has(key)) text = strings->Text(key, keyArgs);
}

Vec2 Text::PreferredSize() const {
  if (!font || text.empty() || !GetNode()) return {};
  const float scale = UiLayout::ScaleOf(*GetNode());
  const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
  // Measured in pixels, then brought back to canvas units: at scale 1.5 a font size of 32 is
  // measured at 48 pixels, and a width of 150 pixels returns as 100.
  return font->Measure(text, pixelSize, 0, lineSpacing) * (1.0f / scale);
}

const std::shared_ptr<Texture>& Text::Rasterise(const UiRect& rect, float scale) {
  const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * scale)));
  // Zero means no wrapping. Rounding down keeps the wrap width from exceeding the rectangle: 100.5
  // units at scale 1.5 give 150 pixels, not 151.
  const int wrapWidth = wrapping ? std::max(0, static_cast<int>(std::floor(rect.width * scale))) : 0;
  // The rectangle's position and height are not compared, since neither affects the rendered
  // texture; moving the text reuses it.
  if (cache_.font != font || cache_.text != text || cache_.pixelSize != pixelSize ||
      cache_.wrapWidth != wrapWidth || cache_.alignment != alignment ||
      cache_.lineSpacing != lineSpacing) {
    cache_.font = font;
    cache_.text = text;
    cache_.pixelSize = pixelSize;
    cache_.wrapWidth = wrapWidth;
    cache_.alignment = alignment;
    cache_.lineSpacing = lineSpacing;
    cache_.texture = font ? font->Render(text, pixelSize, static_cast<float>(wrapWidth),
                                         HorizontalOf(alignment), lineSpacing)
                          : nullptr;
  }
  return cache_.texture;
}

UiRect Text::TextRect(const UiRect& rect, float scale) {
  const auto& texture = Rasterise(rect, scale);
  if (!texture || scale <= 0) return {};
  const float w = static_cast<float>(texture->Width()) / scale;
  const float h = static_cast<float>(texture->Height()) / scale;
  float x = rect.x;
  if (HorizontalOf(alignment) == TextAlign::Center) x = rect.x + (rect.width - w) * 0.5f;
  if (HorizontalOf(alignment) == TextAlign::Right) x = rect.XMax() - w;
  // The y axis points up, so top alignment starts from YMax. With y 0, height 100 and a text 40
  // high, top gives 60, middle 30 and bottom 0. A text larger than the rectangle gets a negative
  // offset when centred and overflows both sides equally.
  float y = rect.YMax() - h;
  if (VerticalOf(alignment) == 1) y = rect.y + (rect.height - h) * 0.5f;
  if (VerticalOf(alignment) == 2) y = rect.y;
  return {x, y, w, h};
}

void Text::DrawInCanvas(const UiDrawContext& context) {
  // Repeated here so that a key changed since the last Update is looked up before it is drawn.
  Resolve();
  const Color c = DrawColor(context.groupAlpha);
  if (c.a <= 0 || text.empty() || !font) return;
  // This call also refreshes the cache, so it has to come before the texture is read from it.
  const UiRect r = TextRect(context.rect, context.scale);
  const auto& texture = cache_.texture;
  if (!texture) return;
  Affine quad = QuadFor(context.toScreen, r);
  // Zero b and c mean no rotation or skew; other quads keep their exact position.
  if (quad.b == 0 && quad.c == 0) {
    // Whole pixels keep unscaled glyphs sharp.
    quad.tx = std::round(quad.tx);
    quad.ty = std::round(quad.ty);
  }
  context.renderer.DrawTexture(*texture, quad, c);
}

// The numbers must follow the enum's order in rows of three, because VerticalOf divides by 3:
// MiddleRight is 5, which gives row 1.
SPINSIGHT_REGISTER_ENUM(TextAlignment, {"TopLeft", 0}, {"TopCenter", 1}, {"TopRight", 2},
                        {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                        {"BottomLeft", 6}, {"BottomCenter", 7}, {"BottomRight", 8});

SPINSIGHT_REGISTER_KIND(Text) {
  kind.Base<Graphic>()
      .Field("text", &Text::text)
      .Field("key", &Text::key)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrapping", &Text::wrapping)
      .Field("lineSpacing", &Text::lineSpacing);
}

}  // namespace engine
