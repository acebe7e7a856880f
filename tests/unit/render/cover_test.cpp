// A sprite that hides the whole screen: nothing under it is drawn, and no clear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"

namespace {

// Records what was asked of it, by the texture's width (each sprite below has its own).
class RecordingRenderer final : public engine::Renderer {
 public:
  // A portrait screen that the 720 by 1280 cover fits exactly at scale 1.
  [[nodiscard]] int ScreenWidth() const noexcept override { return 720; }
  [[nodiscard]] int ScreenHeight() const noexcept override { return 1280; }
  void Clear(engine::Color) override { calls.push_back("clear"); }
  void DrawTexture(const engine::Texture& t, engine::PixelRect, const engine::Affine&,
                   engine::Color) override {
    calls.push_back(std::to_string(t.Width()));
  }
  // No case expects a fill, so one would fail the comparison.
  void FillQuad(const engine::Affine&, engine::Color) override { calls.push_back("fill"); }
  void PushClipRect(engine::PixelRect) override {}
  void PopClipRect() override {}
  [[nodiscard]] std::vector<std::uint8_t> ReadPixels() override { return {}; }
  [[nodiscard]] bool Screenshot(const std::string&) override { return false; }
  std::vector<std::string> calls;
};

// The names in want are texture widths, in drawing order, with "clear" for a clear of the screen.
struct CoverCase {
  const char* name;
  std::uint8_t coverAlpha;  // of one texel
  float tintAlpha;
  float angle;
  float scale;  // of the screen's size
  std::vector<std::string> want;
};

class Cover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(Cover, OnlyWhatCanShowIsDrawn) {
  const CoverCase& c = GetParam();
  engine::World world;
  RecordingRenderer& renderer = world.Install(std::make_unique<RecordingRenderer>());
  engine::Scene& scene = world.GetScene();
  engine::Node* eye = scene.Root()->CreateChild("Camera");
  eye->SetPosition({0, 0, -10});
  auto* camera = eye->AddComponent<engine::Camera>();
  // The view is 12.8 units high, and 1280 / 12.8 = 100, the same as the sprites' pixels per unit,
  // so at scale 1 a texel covers one pixel.
  camera->orthographicSize = 6.4f;  // 100 pixels a unit

  auto add = [&](int width, int height, int order, std::uint8_t alpha) {
    auto texture = engine::Texture::Solid(width, height, 10, 20, 30);
    if (alpha != 255) {
      std::vector<std::uint8_t> px = texture->Pixels();
      // Only the first texel's alpha changes, so a single see-through texel has to be enough to
      // keep what lies below.
      px[3] = alpha;
      texture->UpdatePixels(px.data(), px.size());
    }
    auto* r = scene.Root()->CreateChild("s")->AddComponent<engine::SpriteRenderer>();
    r->sprite = engine::Sprite::Create(texture, {0.5f, 0.5f}, 100);
    r->sortingOrder = order;
    return r;
  };
  add(3, 3, -2, 255);                                   // under the cover
  auto* cover = add(720, 1280, 0, c.coverAlpha);        // the whole screen at 100 px a unit
  add(5, 5, 1, 255);                                    // over it
  cover->color.a = c.tintAlpha;
  cover->GetNode()->SetLocalEulerAngles({0, 0, c.angle});
  cover->GetNode()->SetLocalScale({c.scale, c.scale, 1});

  // The camera and all three sprites sit on the screen's centre, so only the sorting order decides
  // what is under the cover: the 3 wide one at -2 is, the 5 wide one at 1 is not.
  engine::RenderScene(scene, renderer, camera, {0, 0, 0, 1});
  EXPECT_EQ(renderer.calls, c.want);
}

// A cover saves both the clear and the sprite below it; the sprite above is drawn either way.
const std::vector<std::string> kAll{"clear", "3", "720", "5"}, kCovered{"720", "5"};

INSTANTIATE_TEST_SUITE_P(
    Sprites, Cover,
    ::testing::Values(CoverCase{"OpaqueFullScreen", 255, 1, 0, 1, kCovered},
                      CoverCase{"Larger", 255, 1, 0, 3, kCovered},
                      CoverCase{"Mirrored", 255, 1, 0, -1, kCovered},
                      CoverCase{"OneSeeThroughTexel", 254, 1, 0, 1, kAll},
                      CoverCase{"FadedTint", 255, 0.99f, 0, 1, kAll},
                      CoverCase{"SlightlyTurned", 255, 1, 1, 1.2f, kAll},
                      CoverCase{"APixelShort", 255, 1, 0, 0.998f, kAll}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
