/*
 * Breaks text into lines, measures it and draws it into a white texture whose alpha holds the
 * glyphs. Measuring and drawing share the same line breaking, the same split into runs and the
 * same widths, so their layouts agree. Faces open on demand, one for each pixel size, and stay
 * open as long as the font; a fallback font supplies characters the main face lacks.
 */
#include "engine/ui/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/platform/data_folder.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// The font renderer's library is one per process: faces are opened and closed one at a time,
// whichever thread's world asks.
std::mutex& TtfLock() {
  static std::mutex lock;
  return lock;
}

bool EnsureTtf(std::string& error) {
  // Held over both the check and the start, so two threads cannot both find the library stopped
  // and start it.
  std::lock_guard lock(TtfLock());
  if (TTF_WasInit() > 0) return true;
  if (TTF_Init() != 0) {
    error = std::string("cannot start the font renderer: ") + TTF_GetError();
    return false;
  }
  return true;
}

// Decodes one UTF-8 sequence at `i` and moves past it; a bad byte reads as U+FFFD.
char32_t NextCodepoint(std::string_view s, std::size_t& i) {
  // Needs `i` inside the string. For the bytes C3 A9 the first gives 3 and the second adds its low
  // six bits: (3 << 6) | 0x29 = 0xE9, "é".
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1Fu;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0Fu;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07u;
  } else {
    ++i;
    return 0xFFFD;
  }
  // A sequence cut off by the end, like a malformed one below, skips just its first byte: the rest
  // is decoded afresh and the caller's loop still advances.
  if (i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  i += extra + 1;
  return cp;
}

// The face is borrowed from a font's size table and is null when it could not be opened; Width and
// Render pass over such a run.
struct Run {
  TTF_Font* face;
  std::string text;
};

}  // namespace

struct Font::Impl {
  std::string name;
  std::string bytes;  // the file as read: a copy into other bytes showed in the start
  std::shared_ptr<Font> fallback;
  mutable std::map<int, TTF_Font*> sizes;

  // Runs before the members are destroyed, so the faces close while the bytes they read from still
  // exist. Null entries are sizes that failed to open.
  ~Impl() {
    std::lock_guard lock(TtfLock());
    for (auto& entry : sizes)
      if (entry.second) TTF_CloseFont(entry.second);
  }

  // Returns a face this object owns, or null. A failure is stored too, so a size that cannot open
  // is not tried again. Sizes out of range share the face at the limit: 0 opens as 1 and 5000 as
  // 1024.
  TTF_Font* At(int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    if (auto it = sizes.find(pixelSize); it != sizes.end()) return it->second;
    // The stream reads `bytes` in place without a copy, so the string must not change while a face
    // is open.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    std::lock_guard lock(TtfLock());
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    sizes.emplace(pixelSize, font);
    return font;
  }

  // The line cut into runs of one face each: ours, or the fallback's for the characters only
  // the fallback has.
  std::vector<Run> Runs(std::string_view line, int pixelSize) const {
    std::vector<Run> runs;
    TTF_Font* own = At(pixelSize);
    // The fallback's face at this size opens only for a line that needs it: most never do.
    TTF_Font* other = nullptr;
    for (std::size_t i = 0; i < line.size();) {
      const std::size_t start = i;
      const auto cp = static_cast<Uint32>(NextCodepoint(line, i));
      TTF_Font* face = own;
      // Spaces and control characters stay with our own face. Others leave it only when the
      // fallback really has the glyph, so a character neither font has is still given to our face.
      if (fallback && cp > 0x20 && (!own || !TTF_GlyphIsProvided32(own, cp))) {
        if (!other) other = fallback->impl_->At(pixelSize);
        if (other && TTF_GlyphIsProvided32(other, cp)) face = other;
      }
      if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
      runs.back().text.append(line.substr(start, i - start));
    }
    return runs;
  }

  // Sums the runs one by one, just as Render advances through them, so the width matches what is
  // drawn. A run that cannot be measured adds nothing.
  float Width(std::string_view line, int pixelSize) const {
    int total = 0;
    for (const Run& run : Runs(line, pixelSize)) {
      int w = 0, h = 0;
      if (run.face && TTF_SizeUTF8(run.face, run.text.c_str(), &w, &h) == 0) total += w;
    }
    return static_cast<float>(total);
  }

  // Cuts a word too long for a line into pieces that fit (at least one character each).
  void BreakWord(std::string_view word, int pixelSize, float wrapWidth, std::string& current,
                 std::vector<std::string>& lines) const {
    // `current` may arrive holding leading spaces and leaves holding the last piece, which the
    // caller goes on filling.
    for (std::size_t i = 0; i < word.size();) {
      std::size_t next = i;
      NextCodepoint(word, next);
      const std::string candidate = current + std::string(word.substr(i, next - i));
      // The test for an empty line guarantees progress: a character wider than the wrap width is
      // accepted on a line of its own, so `continue` retries the same character at most once.
      if (!current.empty() && Width(candidate, pixelSize) > wrapWidth) {
        lines.push_back(current);
        current.clear();
        continue;
      }
      current = candidate;
      i = next;
    }
  }

  // Returns at least one line: empty text gives one empty line, and "a\n" gives "a" and an empty
  // one. Callers rely on this when they subtract one from the count. A wrap width of zero or less
  // breaks at newlines only.
  std::vector<std::string> BreakLines(std::string_view text, int pixelSize, float wrapWidth) const {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (true) {
      const std::size_t end = text.find('\n', begin);
      std::string_view paragraph =
          text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
      if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
      if (wrapWidth <= 0) {
        lines.emplace_back(paragraph);
      } else {
        std::string current;
        bool hasWord = false;
        std::size_t i = 0;
        // Each pass takes a stretch of spaces and the word after it. With room for seven equally
        // wide characters, "one two three" grows to "one two"; "three" then starts the next line
        // and the space before it is dropped.
        while (i < paragraph.size()) {
          const std::size_t spaceStart = i;
          while (i < paragraph.size() && paragraph[i] == ' ') ++i;
          const std::string_view spaces = paragraph.substr(spaceStart, i - spaceStart);
          const std::size_t wordStart = i;
          while (i < paragraph.size() && paragraph[i] != ' ') ++i;
          const std::string_view word = paragraph.substr(wordStart, i - wordStart);
          const std::string candidate = current + std::string(spaces) + std::string(word);
          // The second condition keeps a paragraph of nothing but spaces on one line, however wide
          // it is.
          if (Width(candidate, pixelSize) <= wrapWidth || (!hasWord && word.empty())) {
            current = candidate;
          } else if (!hasWord) {
            // Spaces that open a paragraph are kept as indentation, unlike those at a wrap.
            current += spaces;
            BreakWord(word, pixelSize, wrapWidth, current, lines);
          } else {
            lines.push_back(current);
            current.clear();
            if (Width(word, pixelSize) <= wrapWidth)
              current = std::string(word);
            else
              BreakWord(word, pixelSize, wrapWidth, current, lines);
          }
          hasWord = hasWord || !word.empty();
        }
        lines.push_back(current);
      }
      if (end == std::string_view::npos) break;
      begin = end + 1;
    }
    return lines;
  }

  // Line metrics come from our own face alone, so a line drawn with the fallback keeps the same
  // spacing.
  [[nodiscard]] float LineStep(int pixelSize, float lineSpacing) const {
    TTF_Font* own = At(pixelSize);
    return own ? static_cast<float>(TTF_FontLineSkip(own)) * lineSpacing : 0.0f;
  }
  [[nodiscard]] float FaceHeight(int pixelSize) const {
    TTF_Font* own = At(pixelSize);
    return own ? static_cast<float>(TTF_FontHeight(own)) : 0.0f;
  }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::FromMemory(std::string bytes, std::string name,
                                       std::string& error) {
  if (!EnsureTtf(error)) return nullptr;
  if (bytes.empty()) {
    error = "font '" + name + "' is empty";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->name = std::move(name);
  impl->bytes = std::move(bytes);
  // Opening one size is the test that the bytes are a font. They must already be in their final
  // place, since the face goes on reading from there.
  if (!impl->At(16)) {
    error = "'" + impl->name + "' is not a readable font: " + TTF_GetError();
    return nullptr;
  }
  return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, std::string& error) {
  // In one read: a character at a time took longer than the rest of the font's loading.
  auto text = ReadWholeFile(path);
  if (!text) {
    error = "cannot read font '" + path + "'";
    return nullptr;
  }
  return FromMemory(std::move(*text), path, error);
}

const std::string& Font::Name() const noexcept { return impl_->name; }

void Font::SetFallback(std::shared_ptr<Font> fallback) {
  // A chain of one: the fallback's own fallback is never consulted, so no cycle can form.
  if (fallback.get() != this) impl_->fallback = std::move(fallback);
}

const std::shared_ptr<Font>& Font::Fallback() const noexcept { return impl_->fallback; }

// Asks our own face and not the fallback. Size 16 is already open from loading, and which
// characters a font covers does not depend on the size.
bool Font::HasGlyph(char32_t codepoint) const {
  TTF_Font* face = impl_->At(16);
  return face && TTF_GlyphIsProvided32(face, static_cast<Uint32>(codepoint));
}

std::vector<std::string> Font::BreakLines(std::string_view text, int pixelSize,
                                          float wrapWidth) const {
  return impl_->BreakLines(text, pixelSize, wrapWidth);
}

Vec2 Font::Measure(std::string_view text, int pixelSize, float wrapWidth, float lineSpacing) const {
  if (text.empty()) return {};
  const auto lines = impl_->BreakLines(text, pixelSize, wrapWidth);
  float width = 0;
  for (const auto& line : lines) width = std::max(width, impl_->Width(line, pixelSize));
  // The last line counts with its full face height instead of a step: three lines with a step of
  // 20 and a height of 24 make 2 × 20 + 24 = 64.
  const float height = static_cast<float>(lines.size() - 1) * impl_->LineStep(pixelSize, lineSpacing) +
                       impl_->FaceHeight(pixelSize);
  return {width, height};
}

std::shared_ptr<Texture> Font::Render(std::string_view text, int pixelSize, float wrapWidth,
                                      TextAlign align, float lineSpacing) const {
  TTF_Font* own = impl_->At(pixelSize);
  if (text.empty() || !own) return nullptr;
  const auto lines = impl_->BreakLines(text, pixelSize, wrapWidth);
  std::vector<float> widths;
  float maxWidth = 0;
  for (const auto& line : lines) {
    widths.push_back(impl_->Width(line, pixelSize));
    maxWidth = std::max(maxWidth, widths.back());
  }
  const float step = impl_->LineStep(pixelSize, lineSpacing);
  // At least one pixel each way, because text such as a lone newline measures zero wide.
  const int width = std::max(1, static_cast<int>(std::ceil(maxWidth)));
  const int height = std::max(
      1, static_cast<int>(std::ceil(static_cast<float>(lines.size() - 1) * step +
                                    impl_->FaceHeight(pixelSize))));
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // White even where alpha stays 0, so mixing neighbouring pixels at a glyph's edge brings in no
  // black.
  for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;

  const int ascent = TTF_FontAscent(own);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    float x = 0;
    if (align == TextAlign::Center) x = std::floor((maxWidth - widths[li]) * 0.5f);
    if (align == TextAlign::Right) x = maxWidth - widths[li];
    // Rounded from the product for each line, so errors do not pile up: a step of 20.4 puts lines
    // at 0, 20 and 41.
    const int top = static_cast<int>(std::lround(static_cast<float>(li) * step));
    for (const Run& run : impl_->Runs(lines[li], pixelSize)) {
      if (!run.face) continue;
      int runWidth = 0, runHeight = 0;
      TTF_SizeUTF8(run.face, run.text.c_str(), &runWidth, &runHeight);
      SDL_Surface* drawn = TTF_RenderUTF8_Blended(run.face, run.text.c_str(), {255, 255, 255, 255});
      SDL_Surface* rgba = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
      if (drawn) SDL_FreeSurface(drawn);
      if (rgba) {
        // Faces share the first face's baseline.
        const int dy = top + ascent - TTF_FontAscent(run.face);
        const int dx = static_cast<int>(x);
        SDL_LockSurface(rgba);
        for (int sy = 0; sy < rgba->h; ++sy) {
          const int ty = dy + sy;
          // A fallback face with a taller ascent can start above the texture: ascents of 20 and 24
          // put the first line's run at -4, and those four rows are cut off.
          if (ty < 0 || ty >= height) continue;
          const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) +
                            static_cast<std::ptrdiff_t>(sy) * rgba->pitch;
          for (int sx = 0; sx < rgba->w; ++sx) {
            const int tx = dx + sx;
            if (tx < 0 || tx >= width) continue;
            const unsigned src = row[sx * 4 + 3];
            std::uint8_t& dst = pixels[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(tx)) * 4 + 3];
            // Lays the new coverage over the old, so overlapping runs or lines do not erase each
            // other: 128 over 128 gives 128 + 63 = 191. The sum cannot pass 255.
            dst = static_cast<std::uint8_t>(src + dst * (255u - src) / 255u);
          }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
      }
      // Advances even when drawing the run failed, so later runs keep their measured places.
      x += static_cast<float>(runWidth);
    }
  }
  return Texture::FromPixels(width, height, std::move(pixels));
}

}  // namespace engine
