/*
 * Renders a real scene with a headless display and checks single pixels of the result. DrawFixture
 * opens the display, hands its renderer to the world and only then adds the canvas; Draw renders
 * and copies the pixels, which At and Count then read in screen coordinates with the origin at the
 * bottom left. Tests build coloured rectangles around the screen's centre and sample just inside
 * and just outside an expected edge. Draw has to be called again after a scene change, since the
 * reads use the last copy.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "ui_world.h"

namespace {

using engine::Vec2;

struct Rgba {
  int r, g, b, a;
};

// A headless screen under a UiWorld; the canvas takes the renderer's size.
struct DrawFixture {
  explicit DrawFixture(int width = 720, int height = 1280) {
    engine::DisplayOptions options;
    options.isHeadless = true;
    options.screenWidth = width;
    options.screenHeight = height;
    std::string error;
    display = engine::Display::Open(options, world.log, error);
    // An expectation in a constructor cannot stop the test, so each test asserts on display again
    // before using the renderer.
    EXPECT_TRUE(display) << error;
    if (display) world.context.renderer = &display->GetRenderer();
    node = world.scene->Root()->CreateChild("Canvas");
    node->AddComponent<engine::CanvasScaler>();
    canvas = node->AddComponent<engine::Canvas>();
  }
  // Members are destroyed in reverse order, so the display would close before the world.
  // Restarting the scene here lets go of the drawn scene while the renderer still exists.
  ~DrawFixture() { world.world.RestartScene(); }

  // Draws one frame and keeps its pixels.
  void Draw() {
    engine::Renderer& r = display->GetRenderer();
    engine::RenderScene(*world.scene, r, nullptr, {0, 0, 0, 1});
    // The size is stored together with the pixels because At needs the width and height that this
    // copy was made with.
    width = r.ScreenWidth();
    height = r.ScreenHeight();
    pixels = r.ReadPixels();
  }
  // At a screen point (origin bottom-left).
  [[nodiscard]] Rgba At(int x, int y) const {
    // The rows are stored from the top down, so y is flipped. At 720 × 1280, y = 1279 is row 0 and
    // y = 0 is row 1279. Each pixel takes 4 bytes. There is no bounds check: the point must be on
    // the screen, and Draw must have run.
    const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  template <class Pred>
  [[nodiscard]] int Count(int x0, int y0, int x1, int y1, Pred pred) const {
    // The upper bounds are exclusive, so the whole screen is 0, 0 to 720, 1280.
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(At(x, y)) ? 1 : 0;
    return n;
  }

  ui_test::UiWorld world;
  std::unique_ptr<engine::Display> display;
  engine::Node* node = nullptr;
  engine::Canvas* canvas = nullptr;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

engine::Image* AddColourRect(engine::Node* parent, const char* name, engine::Color color,
                             ui_test::RectPlacement placement) {
  auto* image = ui_test::AddRect(parent, name, placement)->AddComponent<engine::Image>();
  image->color = color;
  return image;
}

::testing::AssertionResult Near(Rgba got, Rgba want, int tolerance = 3) {
  // A difference equal to the tolerance still passes, which absorbs rounding in the blending.
  // Alpha is not compared, although callers write it.
  auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b
                                         << "), want (" << want.r << ", " << want.g << ", "
                                         << want.b << ")";
  return ::testing::AssertionSuccess();
}

TEST(CanvasDrawing, ImageInsideHalfTransparentGroupsBlends) {
  DrawFixture f;
  ASSERT_TRUE(f.display);
  engine::Node* popup = f.node->CreateChild("Popup");
  popup->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  AddColourRect(popup, "Red", {1, 0, 0, 1}, {.sizeDelta = {200, 200}});
  engine::Node* inner = popup->CreateChild("Inner");
  inner->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  AddColourRect(inner, "Blue", {0, 0, 1, 1}, {.sizeDelta = {100, 100}, .position = {0, 300}});
  f.Draw();
  // Half of 255 over black is 127.5, so about 128. The red rectangle is under one group.
  EXPECT_TRUE(Near(f.At(360, 640), {128, 0, 0, 255}));
  // The blue one is under both groups, whose alphas multiply to 0.25, or about 64. Its centre is
  // 300 above the middle of the screen.
  EXPECT_TRUE(Near(f.At(360, 940), {0, 0, 64, 255}));  // 0.5 × 0.5
  EXPECT_TRUE(Near(f.At(360 + 110, 640), {0, 0, 0, 255}));
}

TEST(CanvasDrawing, TextDrawsItsColourInsideItsRect) {
  DrawFixture f;
  ASSERT_TRUE(f.display);
  engine::Node* node = ui_test::AddRect(f.node, "Title", {.sizeDelta = {600, 120}});
  auto* text = node->AddComponent<engine::Text>();
  text->font = f.world.loader.Load<engine::Font>("fonts/Quicksand-Bold");
  ASSERT_TRUE(text->font);
  text->text = "Spinsight \u2605";
  text->fontSize = 64;
  text->color = {0, 1, 0, 1};
  text->alignment = engine::TextAlignment::MiddleCenter;
  f.Draw();
  // Strict limits count solid glyph pixels and leave out the faint ones at the edges.
  auto green = [](Rgba p) { return p.g > 160 && p.r < 60 && p.b < 60; };
  // A 600 × 120 rectangle in the middle of the screen covers x 60 to 660 and y 580 to 700. The two
  // checks below start 10 pixels beyond it.
  EXPECT_GT(f.Count(60, 580, 660, 700, green), 500);
  EXPECT_EQ(f.Count(0, 0, 720, 570, green), 0);
  EXPECT_EQ(f.Count(0, 710, 720, 1280, green), 0);
}

TEST(CanvasDrawing, ScalerMapsCanvasUnitsToPixels) {
  DrawFixture f(360, 640);  // half the reference: 0.5 px a unit
  ASSERT_TRUE(f.display);
  AddColourRect(f.node, "Red", {1, 0, 0, 1}, {.sizeDelta = {200, 200}});
  f.Draw();
  // At half scale the 200 units become 100 pixels, 50 on each side of the centre. 45 is inside and
  // 55 outside; without scaling both would be red.
  EXPECT_TRUE(Near(f.At(180 + 45, 320), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(f.At(180 + 55, 320), {0, 0, 0, 255}));
}

TEST(CanvasDrawing, LaterSiblingsAndHigherCanvasesDrawOnTop) {
  DrawFixture f;
  ASSERT_TRUE(f.display);
  AddColourRect(f.node, "Red", {1, 0, 0, 1}, {.sizeDelta = {300, 300}});
  AddColourRect(f.node, "Green", {0, 1, 0, 1}, {.sizeDelta = {200, 200}});
  engine::Node* overNode = f.world.scene->Root()->CreateChild("Over");
  overNode->AddComponent<engine::Canvas>()->sortingOrder = 1;
  AddColourRect(overNode, "Blue", {0, 0, 1, 1}, {.sizeDelta = {100, 100}});
  f.canvas->sortingOrder = 2;  // now above "Over" despite coming first
  f.Draw();
  // Green wins in the centre as the later sibling, and blue is hidden because its canvas has order
  // 1 against 2.
  EXPECT_TRUE(Near(f.At(360, 640), {0, 255, 0, 255}));
  // 125 from the centre is past green's half width of 100 but within red's 150.
  EXPECT_TRUE(Near(f.At(360 + 125, 640), {255, 0, 0, 255}));
  // Now below the other canvas's order of 1, so the next draw has to sort again and show blue.
  f.canvas->sortingOrder = 0;
  f.Draw();
  EXPECT_TRUE(Near(f.At(360, 640), {0, 0, 255, 255}));
}

TEST(CanvasDrawing, MaskClipsItsSubtree) {
  DrawFixture f;
  ASSERT_TRUE(f.display);
  engine::Node* viewport = ui_test::AddRect(f.node, "Viewport", {.sizeDelta = {200, 200}});
  viewport->AddComponent<engine::RectMask>();
  AddColourRect(viewport, "Content", {1, 1, 1, 1}, {.sizeDelta = {600, 600}});
  f.Draw();
  // The content reaches 300 from the centre but the mask only 100, so white shows at 95 and is cut
  // off at 105.
  EXPECT_TRUE(Near(f.At(360 + 95, 640), {255, 255, 255, 255}));
  EXPECT_TRUE(Near(f.At(360 + 105, 640), {0, 0, 0, 255}));
}

}  // namespace
