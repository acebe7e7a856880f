#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/kind.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {

class Texture;

enum class TextAlignment {
  TopLeft,
  TopCenter,
  TopRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};

// Text in the node's rectangle: UTF-8, '\n' breaks lines, and with wrapping on, lines also
// break to fit the rectangle's width. fontSize is in canvas units; the text is rasterised at
// the screen's pixel size and kept until what it shows changes. Text taller or wider than the
// rectangle overflows it. Without a font it uses the bundled regular face.
// With a key, what it shows comes from the scene's string table in the current language and
// follows a change of language; `text` then holds what is shown (before the first look-up,
// the authored literal, which also stays when no table has the key).
class Text : public Graphic {
  SPINSIGHT_KIND(Text, Graphic)
 public:
  std::string text;
  std::string key;
  // The values of the key's "{0}", "{1}", …
  std::vector<std::string> keyArgs;
  std::shared_ptr<Font> font;
  int fontSize = 32;
  TextAlignment alignment = TextAlignment::TopLeft;
  bool wrapping = true;
  float lineSpacing = 1;

  // Shows `newKey` from now on (with `args`), looked up at once; the key itself when no
  // table has it.
  void SetKey(std::string newKey, std::vector<std::string> args = {});
  // Shows `literal` as it is: no key any more.
  void SetLiteral(std::string literal);

  // The unwrapped text's size in canvas units.
  [[nodiscard]] Vec2 PreferredSize() const;
  // Where the rasterised text lands in the rectangle `rect`, in the node's own units; an
  // empty rect when nothing draws. Rasterises first when needed.
  [[nodiscard]] UiRect TextRect(const UiRect& rect, float scale);

  void DrawInCanvas(const UiDrawContext& context) override;

  static constexpr const char* kDefaultFont = "fonts/Quicksand-Regular.ttf";

  // The rasterised text of the last draw (or TextRect call); null before.
  [[nodiscard]] const std::shared_ptr<Texture>& CachedTexture() const noexcept {
    return cache_.texture;
  }

 protected:
  void Created() override;
  void Update() override;

 private:
  struct Cache {
    std::string text;
    std::shared_ptr<Font> font;
    int pixelSize = 0;
    int wrapWidth = 0;
    TextAlignment alignment = TextAlignment::TopLeft;
    float lineSpacing = 1;
    std::shared_ptr<Texture> texture;
  };
  const std::shared_ptr<Texture>& Rasterise(const UiRect& rect, float scale);
  // Brings `text` up to date with the key and the table.
  void Resolve();
  Cache cache_;
  std::string resolvedKey_;
  std::vector<std::string> resolvedArgs_;
  std::uint64_t resolvedRevision_ = 0;
  bool isResolved_ = false;
};

}  // namespace engine
