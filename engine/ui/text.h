#pragma once
#include <memory>
#include <string>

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
class Text : public Graphic {
  SPINSIGHT_KIND(Text, Graphic)
 public:
  std::string text;
  std::shared_ptr<Font> font;
  int fontSize = 32;
  TextAlignment alignment = TextAlignment::TopLeft;
  bool wrapping = true;
  float lineSpacing = 1;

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
  Cache cache_;
};

}  // namespace engine
