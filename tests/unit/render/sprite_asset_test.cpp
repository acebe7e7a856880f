// Sprites read from images and their sidecar files.
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace {

// Loads sprites from fixture images and compares their rect, pivot and scale with expected values,
// then checks that broken inputs give no sprite and an error naming the cause. The last case needs
// no file and checks the quad computed from size, pivot and scale.
std::string Fixture(const std::string& name) {
  return std::string(SPINSIGHT_FIXTURES) + "/sprites/" + name;
}

struct LoadCase {
  const char* file;
  engine::PixelRect rect;
  engine::Vec2 pivot;
  float pixelsPerUnit;
};

TEST(SpriteAsset, SidecarSetsPivotRectAndPixelsPerUnit) {
  const LoadCase cases[] = {
      {"quadrants.png", {0, 0, 2, 2}, {0.5f, 0.5f}, 100},
      {"corner_pivot.png", {0, 0, 4, 4}, {0, 0}, 4},
      {"atlas.png", {2, 0, 2, 2}, {0.5f, 0.5f}, 2},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string error;
    auto sprite = engine::Sprite::Load(Fixture(c.file), error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->rect, c.rect);
    EXPECT_EQ(sprite->pivot, c.pivot);
    EXPECT_EQ(sprite->pixelsPerUnit, c.pixelsPerUnit);
  }
}

TEST(SpriteAsset, BadFilesFailWithTheirReason) {
  // Each reason is a fragment looked up inside the error text, so rewording a message in the
  // loader can fail this test.
  const std::pair<const char*, const char*> cases[] = {
      {"bad_rect.png", "outside"},
      {"bad_key.png", "ppu"},
      {"missing.png", "missing.png"},
      // Past float's range: refused, never converted.
      {"huge_scale.png", "pixelsPerUnit must be a positive number up to 1000000"},
      {"huge_pivot.png", "pivot must be [x, y]"},
  };
  for (const auto& [file, reason] : cases) {
    std::string error;
    EXPECT_FALSE(engine::Sprite::Load(Fixture(file), error)) << file;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

TEST(SpriteAsset, LocalQuadPutsThePivotAtTheOrigin) {
  // 200 by 100 pixels at 100 a unit make a quad of 2 by 1 units. With the pivot a quarter along
  // and at the top, 2 - 0.5 = 1.5 units lie to its right and 1 unit below it.
  auto sprite = engine::Sprite::Create(engine::Texture::Solid(200, 100, 0, 0, 0), {0.25f, 1.0f}, 100);
  const engine::Affine q = sprite->LocalQuad();
  const engine::Vec3 pivot = q.Apply({0.25f, 1.0f, 0});
  EXPECT_NEAR(pivot.x, 0, 1e-6);
  EXPECT_NEAR(pivot.y, 0, 1e-6);
  const engine::Vec3 far = q.Apply({1, 0, 0});
  EXPECT_NEAR(far.x, 1.5f, 1e-6);
  EXPECT_NEAR(far.y, -1.0f, 1e-6);
}

}  // namespace
