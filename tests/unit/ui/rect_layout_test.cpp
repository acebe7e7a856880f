/*
 * Checks how rect transforms turn anchors, pivot, size and offset into rectangles, in canvas units
 * and in screen pixels. Tests place nodes on a canvas, nest, resize, rotate or scale them, and
 * compare the results with rects worked out by hand, with y running upwards from the bottom-left
 * corner. The last two tests cover images that take their size or shape from a sprite.
 */
#include <gtest/gtest.h>

#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "ui_world.h"

namespace {

using engine::UiRect;
using engine::Vec2;
using ui_test::RectPlacement;

::testing::AssertionResult RectNear(const UiRect& got, const UiRect& want, float tol = 1e-3f) {
  // Testing both differences accepts a deviation of up to tol in either direction.
  auto off = [&](float a, float b) { return a - b > tol || b - a > tol; };
  if (off(got.x, want.x) || off(got.y, want.y) || off(got.width, want.width) ||
      off(got.height, want.height))
    return ::testing::AssertionFailure() << "got {" << got.x << ", " << got.y << ", " << got.width
                                         << ", " << got.height << "}, want {" << want.x << ", "
                                         << want.y << ", " << want.width << ", " << want.height << "}";
  return ::testing::AssertionSuccess();
}

struct LayoutCase {
  const char* name;
  RectPlacement placement;
  UiRect canvasRect;  // on the 720 × 1280 canvas
};

// The pivot is placed at the anchor point plus the position, and the size spreads around it. In
// the first case the anchor (360, 640) plus (10, 20) is (370, 660), less half of 200 × 100 gives
// (270, 610). Where the anchors lie apart, their span adds to sizeDelta: in the last case 0.25 to
// 0.75 of 720 is 360 wide, and pivot x 0 puts the reference point at the span's left end, 180.
const LayoutCase kLayoutCases[] = {
    {"centred, offset", {.sizeDelta = {200, 100}, .position = {10, 20}}, {270, 610, 200, 100}},
    {"stretched with margins",
     {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-40, -40}},
     {20, 20, 680, 1240}},
    {"top-right corner by its own corner",
     {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1}, .sizeDelta = {100, 50},
      .position = {-10, -10}},
     {610, 1220, 100, 50}},
    {"bottom strip, pivot at its bottom",
     {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .sizeDelta = {0, 120},
      .position = {0, 30}},
     {0, 30, 720, 120}},
    {"anchors apart, pivot off-centre moves the reference point",
     {.anchorMin = {0.25f, 0.5f}, .anchorMax = {0.75f, 0.5f}, .pivot = {0, 0.5f},
      .sizeDelta = {0, 80}},
     {180, 600, 360, 80}},
};

TEST(RectLayout, AnchorsPivotAndOffsetsPlaceTheRect) {
  for (const LayoutCase& c : kLayoutCases) {
    ui_test::UiWorld world;
    engine::Canvas* canvas = world.AddCanvas();
    engine::Node* node = ui_test::AddRect(canvas->GetNode(), "N", c.placement);
    EXPECT_TRUE(RectNear(node->GetComponent<engine::RectTransform>()->CanvasRect(), c.canvasRect))
        << c.name;
  }
}

TEST(RectLayout, NestedRectsLayOutInsideTheirParent) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas();
  engine::Node* panel = ui_test::AddRect(
      canvas->GetNode(), "Panel",
      {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .sizeDelta = {300, 300},
       .position = {100, 100}});
  // Header hangs from Panel's top edge at y = 400, so its bottom is at 350. Its width is 300 - 20
  // = 280, centred on x = 250, which puts the left edge at 110.
  engine::Node* header = ui_test::AddRect(
      panel, "Header",
      {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .sizeDelta = {-20, 50}});
  // Header's centre is (250, 375); moving 5 right and taking off half of 20 gives (245, 365).
  engine::Node* icon = ui_test::AddRect(header, "Icon", {.sizeDelta = {20, 20}, .position = {5, 0}});
  // A plain node between two rects fills its parent.
  engine::Node* group = panel->CreateChild("Group");
  engine::Node* fill = ui_test::AddRect(
      group, "Fill", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});

  EXPECT_TRUE(RectNear(header->GetComponent<engine::RectTransform>()->CanvasRect(),
                       {110, 350, 280, 50}));
  EXPECT_TRUE(RectNear(icon->GetComponent<engine::RectTransform>()->CanvasRect(),
                       {245, 365, 20, 20}));
  EXPECT_TRUE(RectNear(fill->GetComponent<engine::RectTransform>()->CanvasRect(),
                       {100, 100, 300, 300}));
  // Resizing the parent re-flows the stretched child.
  panel->GetComponent<engine::RectTransform>()->sizeDelta = {500, 300};
  // Panel grows to the right from its bottom-left pivot, so its centre moves to x = 350 and Header
  // widens to 480. The left edge stays at 350 - 240 = 110.
  EXPECT_TRUE(RectNear(header->GetComponent<engine::RectTransform>()->CanvasRect(),
                       {110, 350, 480, 50}));
}

// The pivot at (200, 300) units lies at (400, 600) pixels. Turned by 90 degrees, the 100-unit
// width reaches 200 pixels up to y = 800, and the 50-unit height reaches 100 pixels left to x =
// 300.
TEST(RectLayout, RotationAndScaleApplyAboutThePivot) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas("Canvas", 0, {1440, 2560});  // 2 px per unit
  engine::Node* node = ui_test::AddRect(
      canvas->GetNode(), "N",
      {.anchorMin = {0, 0}, .anchorMax = {0, 0}, .pivot = {0, 0}, .sizeDelta = {100, 50},
       .position = {200, 300}});
  auto* rt = node->GetComponent<engine::RectTransform>();
  node->SetLocalEulerAngles({0, 0, 90});
  auto corners = rt->ScreenCorners();  // bottom-left, top-left, top-right, bottom-right
  EXPECT_NEAR(corners[0].x, 400, 1e-3);  // the pivot stays put
  EXPECT_NEAR(corners[0].y, 600, 1e-3);
  EXPECT_NEAR(corners[3].x, 400, 1e-3);  // the bottom edge now points up
  EXPECT_NEAR(corners[3].y, 800, 1e-3);
  EXPECT_NEAR(corners[1].x, 300, 1e-3);  // the left edge now points left
  EXPECT_NEAR(corners[1].y, 600, 1e-3);

  // The rotation is undone first so that the scale is checked on its own.
  node->SetLocalEulerAngles({0, 0, 0});
  node->SetLocalScale({2, 0.5f, 1});
  EXPECT_TRUE(RectNear(rt->CanvasRect(), {200, 300, 200, 25}));
  // Scaled by 2 and 0.5 the rect covers 400 to 800 by 600 to 650 pixels. The first point lies one
  // pixel inside the far corner, the second one pixel beyond the right edge.
  EXPECT_TRUE(rt->Contains({400 + 399, 600 + 49}));
  EXPECT_FALSE(rt->Contains({400 + 401, 600 + 10}));
}

// The two positions are one value seen from both sides, so a write through either must show in the
// other. With centred anchors, (50, -40) puts the rect's centre at (410, 600) and its corner at
// (360, 550).
TEST(RectLayout, AnchoredPositionIsTheLocalPosition) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas();
  engine::Node* node = ui_test::AddRect(canvas->GetNode(), "N", {.sizeDelta = {100, 100}});
  auto* rt = node->GetComponent<engine::RectTransform>();
  // A position tween on the node moves the rect.
  node->SetLocalPosition({50, -40, 0});
  EXPECT_EQ(rt->AnchoredPosition(), (Vec2{50, -40}));
  EXPECT_TRUE(RectNear(rt->CanvasRect(), {360, 550, 100, 100}));
  rt->SetAnchoredPosition({0, 0});
  EXPECT_EQ(node->LocalPosition(), (engine::Vec3{0, 0, 0}));
}

// The tested point is the rect's own centre and pivot, where the rect collapses to at zero scale,
// and even that no longer counts as inside.
TEST(RectLayout, ZeroScaleContainsNothing) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas();
  engine::Node* node = ui_test::AddRect(canvas->GetNode(), "N", {.sizeDelta = {100, 100}});
  auto* rt = node->GetComponent<engine::RectTransform>();
  EXPECT_TRUE(rt->Contains({360, 640}));
  node->SetLocalScale({0, 0, 0});
  EXPECT_FALSE(rt->Contains({360, 640}));
}

// SetSize takes the final size and works back to sizeDelta. Horizontally the anchors already span
// 720, so 600 is stored as -120; vertically they coincide, so 40 is stored as it is.
TEST(RectLayout, SetSizeKeepsStretchedAnchors) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas();
  engine::Node* node = ui_test::AddRect(
      canvas->GetNode(), "N", {.anchorMin = {0, 0.5f}, .anchorMax = {1, 0.5f}, .sizeDelta = {0, 10}});
  auto* rt = node->GetComponent<engine::RectTransform>();
  rt->SetSize({600, 40});
  EXPECT_EQ(rt->sizeDelta, (Vec2{-120, 40}));
  EXPECT_TRUE(RectNear(rt->CanvasRect(), {60, 620, 600, 40}));
}

TEST(RectLayout, NativeSizeIsTheSpriteInTexels) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas();
  engine::Node* node = ui_test::AddRect(
      canvas->GetNode(), "N", {.anchorMin = {0.2f, 0.2f}, .anchorMax = {0.8f, 0.8f}, .sizeDelta = {0, 0}});
  auto* image = node->AddComponent<engine::Image>();
  image->sprite = engine::Sprite::Create(engine::Texture::Solid(64, 32, 255, 255, 255));
  // The anchors must come together here, or their span of 432 × 768 would be added to the sprite's
  // 64 × 32. They meet at the minimum, 0.2 of the canvas, which is (144, 256), and the rect is
  // centred there.
  image->SetNativeSize();
  auto* rt = node->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rt->anchorMax, rt->anchorMin);
  EXPECT_TRUE(RectNear(rt->CanvasRect(), {144 - 32, 256 - 16, 64, 32}));
}

TEST(RectLayout, PreserveAspectFitsTheSpriteByThePivot) {
  ui_test::UiWorld world;
  engine::Canvas* canvas = world.AddCanvas();
  engine::Node* node = ui_test::AddRect(canvas->GetNode(), "N",
                                        {.pivot = {0, 0.5f}, .sizeDelta = {200, 100}});
  auto* image = node->AddComponent<engine::Image>();
  image->sprite = engine::Sprite::Create(engine::Texture::Solid(10, 10, 255, 255, 255));
  // Rect is measured from the pivot, so with pivot (0, 0.5) it is {0, -50, 200, 100}.
  const UiRect rect = node->GetComponent<engine::RectTransform>()->Rect();
  // Without preserveAspect the sprite is stretched over the whole rect.
  EXPECT_TRUE(RectNear(image->DrawnRect(rect), rect));
  image->preserveAspect = true;
  // A square sprite in 200 × 100 is limited by the height and drawn 100 × 100. The spare 100 units
  // of width are shared out by pivot x, so here they end up on the right.
  EXPECT_TRUE(RectNear(image->DrawnRect(rect), {0, -50, 100, 100}));  // pivot x 0: kept left
}

}  // namespace
