/*
 * Tiles the starting pictures of a list of levels into one PNG. Write loads each level through the
 * session and takes its rendered pixels, and Shrink averages them into the next tile of one shared
 * RGBA buffer. The first picture fixes the tile and atlas size, so later pictures must have the
 * same size. The finished buffer becomes a texture and goes through a software canvas to the file;
 * a failure on the way ends the run with `error` set.
 */
#include "tools/level_checker/level_atlas.h"

#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/render/software_renderer.h"
#include "engine/render/texture.h"
#include "tools/level_checker/level_session.h"

namespace spinsight::levels {

namespace {

// Box filter: each tile pixel is the mean of kShrink × kShrink screen pixels.
void Shrink(const std::vector<std::uint8_t>& screen, int width, int height,
            std::vector<std::uint8_t>& atlas, int atlasWidth, int left, int top) {
  constexpr int k = LevelAtlas::kShrink;
  // The integer division drops leftover pixels at the right and bottom: a width of 1082 gives 216
  // tile pixels, which cover 1080.
  for (int y = 0; y < height / k; ++y)
    for (int x = 0; x < width / k; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < k; ++dy)
          for (int dx = 0; dx < k; ++dx)
            sum += screen[(static_cast<std::size_t>(y * k + dy) * width + (x * k + dx)) * 4 + c];
        // The sum of 25 bytes is at most 6375, so the mean stays within 0 to 255.
        atlas[(static_cast<std::size_t>(top + y) * atlasWidth + (left + x)) * 4 + c] =
            static_cast<std::uint8_t>(sum / (k * k));
      }
}

}  // namespace

bool LevelAtlas::Write(LevelSession& session, const std::vector<int>& listLevel,
                       const std::string& path, std::string& error) {
  int tileWidth = 0;
  int tileHeight = 0;
  std::vector<std::uint8_t> atlas;
  int atlasWidth = 0;
  int atlasHeight = 0;
  // Levels past the 30th are left out, as 6 columns by 5 rows are full then.
  for (std::size_t i = 0; i < listLevel.size() && i < kColumns * kRows; ++i) {
    if (!session.Load(listLevel[i], error)) return false;
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> screen = session.Render(width, height);
    if (screen.empty()) {
      error = "nothing was drawn";
      return false;
    }
    if (atlas.empty()) {
      tileWidth = width / kShrink;
      tileHeight = height / kShrink;
      atlasWidth = tileWidth * kColumns;
      atlasHeight = tileHeight * kRows;
      atlas.assign(static_cast<std::size_t>(atlasWidth) * atlasHeight * 4, 0);
      // Opaque alpha makes the tiles no level fills plain black.
      for (std::size_t p = 3; p < atlas.size(); p += 4) atlas[p] = 255;
    }
    // Tiles fill row by row: index 8 lands in column 2 of row 1.
    const int column = static_cast<int>(i) % kColumns;
    const int row = static_cast<int>(i) / kColumns;
    Shrink(screen, width, height, atlas, atlasWidth, column * tileWidth, row * tileHeight);
  }
  if (atlas.empty()) {
    error = "no level to draw";
    return false;
  }
  // The software renderer writes the PNG: draw the finished atlas on it texel for texel.
  auto texture = engine::Texture::FromPixels(atlasWidth, atlasHeight, std::move(atlas));
  if (!texture) {
    error = "the atlas does not fit in a texture";
    return false;
  }
  texture->SetSmooth(false);
  engine::SoftwareRenderer canvas(atlasWidth, atlasHeight);
  canvas.Clear({0, 0, 0, 1});
  canvas.DrawTexture(*texture,
                     engine::QuadFromRect({0, 0, static_cast<float>(atlasWidth),
                                           static_cast<float>(atlasHeight)}),
                     {1, 1, 1, 1});
  if (!canvas.Screenshot(path)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace spinsight::levels
