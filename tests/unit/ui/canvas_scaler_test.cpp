/*
 * Checks how a canvas turns screen pixels into its own layout units. A scaler is first asked
 * directly for its factor, over a table of screens and match values and then for sizes with zero
 * sides. Whole canvases are then built in a test world, with and without a scaler, to see that
 * their logical rect follows from that factor.
 */
#include <gtest/gtest.h>

#include "engine/ui/canvas_scaler.h"
#include "ui_world.h"

namespace {

using engine::Vec2;

struct ScaleCase {
  Vec2 screen;
  float match;
  float scale;
};

// Reference 720 × 1280. Between the width fit and the height fit the scale is their
// geometric blend.
constexpr ScaleCase kScaleCases[] = {
    {{720, 1280}, 0.0f, 1.0f},     {{720, 1280}, 1.0f, 1.0f},    {{1080, 1920}, 0.0f, 1.5f},
    {{1080, 1920}, 1.0f, 1.5f},    {{360, 640}, 0.5f, 0.5f},     {{1440, 1280}, 0.0f, 2.0f},
    {{1440, 1280}, 1.0f, 1.0f},    {{1440, 1280}, 0.5f, 1.41421f}, {{720, 1600}, 0.0f, 1.0f},
    {{720, 1600}, 1.0f, 1.25f},    {{720, 1600}, 0.5f, 1.11803f}, {{720, 1600}, 0.25f, 1.05737f},
    {{720, 1600}, 3.0f, 1.25f},    {{720, 1600}, -1.0f, 1.0f},
};

TEST(CanvasScaler, ScaleBlendsWidthAndHeightFitsLogarithmically) {
  engine::CanvasScaler scaler;
  for (const ScaleCase& c : kScaleCases) {
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFor(c.screen), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
}

// A zero in the screen or the reference leaves no usable ratio, so the factor falls back to
// exactly 1.
TEST(CanvasScaler, DegenerateSizesScaleByOne) {
  engine::CanvasScaler scaler;
  EXPECT_EQ(scaler.ScaleFor({0, 1280}), 1.0f);
  scaler.referenceResolution = {0, 0};
  EXPECT_EQ(scaler.ScaleFor({720, 1280}), 1.0f);
}

struct LogicalCase {
  Vec2 screen;
  float match;
  Vec2 logical;
};

// At match 1 a 720 × 1600 screen scales by 1.25, giving 720 / 1.25 = 576 by 1600 / 1.25 = 1280.
TEST(CanvasScaler, CanvasLogicalSizeIsScreenOverScale) {
  const LogicalCase cases[] = {
      {{720, 1600}, 0, {720, 1600}},   // match width: a taller screen shows more height
      {{720, 1600}, 1, {576, 1280}},   // match height: the same screen shows less width
      {{1080, 1920}, 0, {720, 1280}},  // same shape: the reference itself
      {{1440, 1280}, 1, {1440, 1280}},
  };
  for (const LogicalCase& c : cases) {
    ui_test::UiWorld world;
    engine::Canvas* canvas = world.AddCanvas("Canvas", 0, c.screen, c.match);
    const engine::UiRect r = canvas->Rect();
    EXPECT_NEAR(r.width, c.logical.x, 1e-2f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(r.height, c.logical.y, 1e-2f) << c.screen.x << "x" << c.screen.y;
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
  }
}

// With a default scaler this screen would scale by 1.5 and be 720 units wide.
TEST(CanvasScaler, CanvasWithoutScalerIsOnePixelPerUnit) {
  ui_test::UiWorld world;
  engine::Node* node = world.scene->Root()->CreateChild("Bare");
  auto* canvas = node->AddComponent<engine::Canvas>();
  canvas->SetScreenSizeOverride(Vec2{1080, 1920});
  EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
  EXPECT_EQ(canvas->Rect().width, 1080.0f);
}

}  // namespace
