// Fitting the game camera to the screen's shape.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "ui_input_world.h"
#include "ui/scale_screen.h"

namespace {

struct ScreenCase {
  const char* name;
  engine::Vec2 screen;
  float expected;
};

// The design is 720 × 1280 and the camera is authored at 6.4.
const ScreenCase kScreens[] = {
    {"the design aspect keeps the size", {720, 1280}, 6.4f},
    {"a larger screen of the same shape too", {1080, 1920}, 6.4f},
    {"a wider screen keeps the height", {1280, 1280}, 6.4f},
    {"a landscape screen keeps the height", {1920, 1080}, 6.4f},
    {"half as wide, same height: twice the size", {360, 1280}, 12.8f},
    {"a tall phone shows more height", {720, 1560}, 6.4f * 1560 / 1280},
};

TEST(InputScaleScreen, TheCameraShowsAtLeastTheAuthoredHeightAndTheAuthoredWidth) {
  for (const ScreenCase& c : kScreens) {
    uitest::World h;
    engine::Node* ui = h.scene->Root()->CreateChild("Canvas");
    auto* scaler = ui->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {720, 1280};
    // Built detached so that every field is set before the created hooks run.
    auto node = std::make_unique<engine::Node>("Main Camera");
    auto* camera = node->AddComponent<engine::Camera>();
    camera->orthographicSize = 6.4f;
    camera->SetScreenSizeOverride(c.screen);
    auto* fit = node->AddComponent<spinsight::ScaleScreen>();
    fit->UICanvas = scaler;
    h.scene->Root()->AddChild(std::move(node));
    EXPECT_FLOAT_EQ(camera->orthographicSize, c.expected) << c.name;
    EXPECT_EQ(fit->c, camera) << c.name;
  }
}

TEST(InputScaleScreen, ANewScreenShapeFitsAgainFromTheAuthoredSize) {
  uitest::World h;
  engine::Node* ui = h.scene->Root()->CreateChild("Canvas");
  auto* scaler = ui->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {720, 1280};
  auto node = std::make_unique<engine::Node>("Main Camera");
  auto* camera = node->AddComponent<engine::Camera>();
  camera->orthographicSize = 6.4f;
  camera->SetScreenSizeOverride(engine::Vec2{360, 1280});
  node->AddComponent<spinsight::ScaleScreen>()->UICanvas = scaler;
  h.scene->Root()->AddChild(std::move(node));
  ASSERT_FLOAT_EQ(camera->orthographicSize, 12.8f);
  // Each shape in turn, as a window resized by the player; none compounds on the one before.
  for (const ScreenCase& c : kScreens) {
    camera->SetScreenSizeOverride(c.screen);
    h.Frame();
    EXPECT_FLOAT_EQ(camera->orthographicSize, c.expected) << c.name;
  }
}

}  // namespace
