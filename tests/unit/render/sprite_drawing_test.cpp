// A small scene drawn headless through the camera and read back from a screenshot.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "headless_screen.h"

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using render_test::Near;
using render_test::Rgba;

// Builds a scene of sprites in front of an orthographic camera, renders it to a PNG and checks the
// colour at chosen pixels. Tests add sprites through the fixture, adjust the returned renderers or
// their nodes, and only then take the shot, since nothing is drawn before it. Expected places are
// given in world units and turned into pixels by the same camera that drew them. Pixel y grows
// upwards in these checks, so a larger y is nearer the top.
constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBackground{51, 102, 153, 255};

std::string Fixture(const char* name) { return std::string(SPINSIGHT_FIXTURES) + "/sprites/" + name; }

class SpriteDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    Node* eye = screen.scene->Root()->CreateChild("Camera");
    eye->SetPosition({0, 0, -10});
    camera = eye->AddComponent<engine::Camera>();
    camera->orthographicSize = 6.4f;  // 100 pixels a unit on a 1280 pixel high screen
    // These fractions times 255 give 51, 102 and 153, the values of kBackground; change both
    // together.
    camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    std::string error;
    quadrants = engine::Sprite::Load(Fixture("quadrants.png"), error);
    ASSERT_TRUE(quadrants) << error;
    quadrants->pixelsPerUnit = 2;  // one unit, 100 pixels
    // Without smoothing the 2 by 2 picture keeps hard edges when enlarged to 100 pixels, so each
    // quadrant is one flat colour to probe.
    quadrants->texture->SetSmooth(false);
  }

  // The position is local to the parent, or to the root when none is given. The returned renderer
  // lets a test set colour, order or flips before the shot.
  engine::SpriteRenderer* Add(const char* name, std::shared_ptr<engine::Sprite> sprite, Vec3 at,
                              Node* parent = nullptr) {
    Node* node = (parent ? parent : screen.scene->Root())->CreateChild(name);
    node->SetLocalPosition(at);
    auto* r = node->AddComponent<engine::SpriteRenderer>();
    r->sprite = std::move(sprite);
    return r;
  }
  static std::shared_ptr<engine::Sprite> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Ten pixels at ten a unit make a square of one unit, 100 pixels on screen, centred on its
    // node.
    return engine::Sprite::Create(engine::Texture::Solid(10, 10, r, g, b), {0.5f, 0.5f}, 10);
  }
  // Screen pixels of a world point.
  [[nodiscard]] Vec2 Px(Vec3 world) const { return camera->WorldToScreen(world).XY(); }

  // Renders, saves and reads the picture back, so checks see what went through the file. The file
  // is named after the running test, so a second shot in the same test would overwrite the first.
  // A file that cannot be read gives an empty image.
  render_test::Image Shot() {
    camera->Render();
    const auto path = std::filesystem::path(::testing::TempDir()) /
                      (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
    EXPECT_TRUE(screen.Renderer().Screenshot(path.string()));
    auto png = engine::Texture::FromFile(path.string());
    if (!png) return {};
    return {png->Width(), png->Height(), png->Pixels()};
  }

  render_test::HeadlessScreen screen;
  // Set in SetUp to a component of a node in the scene above.
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::Sprite> quadrants;
};

TEST_F(SpriteDrawing, ScreenshotHoldsExactlyTheDrawnScreen) {
  Add("q", quadrants, {0, 0, 0});
  const render_test::Image png = Shot();
  EXPECT_EQ(png.width, 720);
  EXPECT_EQ(png.height, 1280);
  // Compared byte for byte with no tolerance; the renderer must not draw anything between the shot
  // and this read.
  EXPECT_EQ(png.pixels, screen.Renderer().ReadPixels());
}

// The quadrant picture (red, green / blue, white) under transforms: what lands in each corner.
struct TransformCase {
  const char* name;
  Vec3 position;
  float rotation;
  Vec2 scale;
  bool flipX, flipY;
  // A plain sprite is 100 pixels wide, a quadrant 50, so its centre is 25 from the middle. Scaled
  // by 2 and 0.5 the sprite is 200 by 50, which gives 50 and 12.5.
  Vec2 quarter;  // half a quadrant on screen, in pixels
  Rgba topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(SpriteDrawing, SpritesFollowRotationScaleAndMirroring) {
  const TransformCase cases[] = {
      {"plain", {-2, 4, 0}, 0, {1, 1}, false, false, {25, 25}, kRed, kGreen, kBlue, kWhite},
      {"negativeScaleX", {0, 4, 0}, 0, {-1, 1}, false, false, {25, 25}, kGreen, kRed, kWhite, kBlue},
      {"flipY", {2, 4, 0}, 0, {1, 1}, false, true, {25, 25}, kBlue, kWhite, kRed, kGreen},
      {"rotated90", {-2, 2, 0}, 90, {1, 1}, false, false, {25, 25}, kGreen, kWhite, kRed, kBlue},
      {"negativeBoth", {0, 2, 0}, 0, {-1, -1}, false, false, {25, 25}, kWhite, kBlue, kGreen, kRed},
      {"flipXUndoesMirror", {2, 2, 0}, 0, {-1, 1}, true, false, {25, 25}, kRed, kGreen, kBlue, kWhite},
      {"stretched", {-2, -1, 0}, 0, {2, 0.5f}, false, false, {50, 12.5f}, kRed, kGreen, kBlue, kWhite},
      {"rotatedMinus90Mirrored", {2, -1, 0}, -90, {-1, 1}, false, false, {25, 25}, kWhite, kGreen, kBlue, kRed},
  };
  // All cases share one shot, so their positions must stay far enough apart that no sprite covers
  // another's probes, the background ones included.
  for (const TransformCase& c : cases) {
    auto* r = Add(c.name, quadrants, c.position);
    // Scale applies before rotation. For the last case, mirroring puts green, red over white,
    // blue; the clockwise quarter turn then gives white, green over blue, red.
    r->GetNode()->SetLocalEulerAngles({0, 0, c.rotation});
    r->GetNode()->SetLocalScale({c.scale.x, c.scale.y, 1});
    r->flipX = c.flipX;
    r->flipY = c.flipY;
  }
  const render_test::Image png = Shot();
  for (const TransformCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 o = Px(c.position);
    const float qx = c.quarter.x, qy = c.quarter.y;
    EXPECT_TRUE(Near(png.At(o.x - qx, o.y + qy), c.topLeft));
    EXPECT_TRUE(Near(png.At(o.x + qx, o.y + qy), c.topRight));
    EXPECT_TRUE(Near(png.At(o.x - qx, o.y - qy), c.bottomLeft));
    EXPECT_TRUE(Near(png.At(o.x + qx, o.y - qy), c.bottomRight));
    // The edge lies two quarters from the middle, so this probe falls 4 pixels outside and catches
    // a sprite drawn too large.
    EXPECT_TRUE(Near(png.At(o.x, o.y + 2 * qy + 4), kBackground)) << "above";
    EXPECT_TRUE(Near(png.At(o.x + 2 * qx + 4, o.y), kBackground)) << "right";
  }
}

TEST_F(SpriteDrawing, ChildrenDrawWithTheirParentsTransform) {
  Node* parent = screen.scene->Root()->CreateChild("parent");
  parent->SetPosition({1, 1, 0});
  parent->SetLocalEulerAngles({0, 0, 180});
  parent->SetLocalScale({2, 2, 1});
  Add("child", quadrants, {0.5f, 0, 0}, parent);  // one unit left of the parent after the turn
  const render_test::Image png = Shot();
  // The child's offset 0.5 doubles to 1 and the half turn makes it -1, so from the parent's x of 1
  // it lands at 0. It is 200 pixels wide, which puts quadrant centres 50 pixels from its middle.
  const Vec2 o = Px({0, 1, 0});
  EXPECT_TRUE(Near(png.At(o.x - 50, o.y + 50), kWhite));
  EXPECT_TRUE(Near(png.At(o.x + 50, o.y - 50), kRed));
  EXPECT_TRUE(Near(png.At(o.x + 50, o.y + 50), kBlue));
  EXPECT_TRUE(Near(png.At(o.x + 104, o.y), kBackground));
}

TEST_F(SpriteDrawing, PivotPlacesTheSpriteAroundTheNode) {
  std::string error;
  auto corner = engine::Sprite::Load(Fixture("corner_pivot.png"), error);  // 1 unit, pivot (0, 0)
  ASSERT_TRUE(corner) << error;
  Add("corner", corner, {1, -1, 0});
  const render_test::Image png = Shot();
  const Vec2 o = Px({1, -1, 0});
  EXPECT_TRUE(Near(png.At(o.x + 50, o.y + 50), {255, 255, 0, 255}));
  // With its pivot in the lower left corner the sprite reaches 100 pixels right and up from the
  // node, and nothing may show 5 pixels to the left or below.
  EXPECT_TRUE(Near(png.At(o.x - 5, o.y + 50), kBackground));
  EXPECT_TRUE(Near(png.At(o.x + 50, o.y - 5), kBackground));
}

// Draws a screen rectangle after the world, whatever the orders say.
class ScreenPatch : public engine::Drawable {
 public:
  [[nodiscard]] engine::DrawSpace Space() const noexcept override { return engine::DrawSpace::Screen; }
  // Far below the world sprite's order of 100, so the patch can only end up on top because its
  // space is drawn later.
  [[nodiscard]] int SortingOrder() const noexcept override { return -100; }
  void Draw(engine::RenderContext& context) override {
    context.renderer.FillQuad(engine::QuadFromRect({0, 0, 100, 100}), {1, 0, 1, 1});
  }
};

TEST_F(SpriteDrawing, BlendingSortingOrderAndTreeOrder) {
  // Half-transparent white over opaque red, and over the background.
  Add("red", Solid(255, 0, 0), {-2, -3, 0});
  // Same place and order as the red square, so the blend relies on the veil being added after it.
  Add("veil", Solid(255, 255, 255), {-2, -3, 0})->color = {1, 1, 1, 0.5f};
  Add("veilOnBackground", Solid(255, 255, 255), {0, -3, 0})->color = {1, 1, 1, 0.5f};
  // A higher order wins over a later sibling.
  Add("greenFirst", Solid(0, 255, 0), {2, -3, 0})->sortingOrder = 5;
  Add("blueLater", Solid(0, 0, 255), {2, -3, 0});
  // The same order: tree order, a child after its parent.
  auto* parent = Add("yellow", Solid(255, 255, 0), {-2, -5, 0});
  Add("tintedChild", Solid(255, 255, 255), {0, 0, 0}, parent->GetNode())->color = {0, 0, 1, 1};
  // Neither drawn.
  Add("disabled", Solid(255, 0, 0), {0, -5, 0})->enabled = false;
  // Shares its place with the disabled sprite, so one background pixel there shows that neither a
  // disabled component nor an inactive node draws.
  Add("inactive", Solid(255, 0, 0), {0, -5, 0})->GetNode()->SetActive(false);
  // Screen drawables come after the world even with a lower order.
  Add("worldCorner", Solid(0, 255, 0), camera->ScreenToWorld({50, 50, 0}))->sortingOrder = 100;
  screen.scene->Root()->CreateChild("ui")->AddComponent<ScreenPatch>();

  const render_test::Image png = Shot();
  auto at = [&](Vec3 world) { const Vec2 p = Px(world); return png.At(p.x, p.y); };
  // Half of 255 is 127.5, rounded to 128, and red stays full because both layers have it at 255.
  EXPECT_TRUE(Near(at({-2, -3, 0}), {255, 128, 128, 255}));
  // Half white over the background: 127.5 plus half of 51, 102 and 153 gives 153, 178.5 and 204.
  EXPECT_TRUE(Near(at({0, -3, 0}), {153, 179, 204, 255}));
  EXPECT_TRUE(Near(at({2, -3, 0}), kGreen));
  // White tinted by blue is blue, and it hides the yellow parent of the same size.
  EXPECT_TRUE(Near(at({-2, -5, 0}), kBlue));
  EXPECT_TRUE(Near(at({0, -5, 0}), kBackground));
  EXPECT_TRUE(Near(png.At(50, 50), {255, 0, 255, 255}));
}

TEST_F(SpriteDrawing, SortingOrderFieldAndAlphaTargetShareTheSprite) {
  auto* r = Add("s", Solid(255, 255, 255), {0, 0, 0});
  // Fading through the base interface must change the renderer's own colour, the one used for
  // drawing.
  engine::AlphaTarget& fade = *r;
  fade.SetAlpha(0.0f);
  EXPECT_EQ(r->color.a, 0.0f);
  const render_test::Image png = Shot();
  // The world origin lies in the middle of the 720 by 1280 screen, where the white sprite would
  // show if zero alpha still painted.
  EXPECT_TRUE(Near(png.At(360, 640), kBackground));
}

}  // namespace
