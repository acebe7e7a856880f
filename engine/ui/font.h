#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

enum class TextAlign { Left, Center, Right };

// A TrueType face, loaded once and rasterised at any pixel size. Characters the face lacks
// are drawn with its fallback face when that has them (the bundled symbol font).
class Font {
 public:
  // Null with `error` set when the file cannot be read or is not a font.
  [[nodiscard]] static std::shared_ptr<Font> FromFile(const std::string& path, std::string& error);
  [[nodiscard]] static std::shared_ptr<Font> FromMemory(std::string bytes,
                                                        std::string name, std::string& error);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font();

  [[nodiscard]] const std::string& Name() const noexcept;
  void SetFallback(std::shared_ptr<Font> fallback);
  [[nodiscard]] const std::shared_ptr<Font>& Fallback() const noexcept;
  [[nodiscard]] bool HasGlyph(char32_t codepoint) const;

  // Breaks `text` into lines: at '\n', and where a line would grow wider than wrapWidth pixels
  // (between words when it can, inside a word too long for a line). wrapWidth <= 0: no wrap.
  [[nodiscard]] std::vector<std::string> BreakLines(std::string_view text, int pixelSize,
                                                    float wrapWidth) const;
  // The size in pixels of the laid-out text; lineSpacing scales the distance between lines.
  [[nodiscard]] Vec2 Measure(std::string_view text, int pixelSize, float wrapWidth,
                             float lineSpacing = 1) const;
  // White glyphs on transparent pixels (tint them when drawing); null for empty text or on
  // failure.
  [[nodiscard]] std::shared_ptr<Texture> Render(std::string_view text, int pixelSize,
                                                float wrapWidth, TextAlign align,
                                                float lineSpacing = 1) const;

  struct Impl;

 private:
  explicit Font(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
