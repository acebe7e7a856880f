// The start-up fit to the screen's shape: the UI scaler's match and the bar's bottom group.
#include <gtest/gtest.h>

#include "engine/ui/canvas_scaler.h"
#include "flow_scene.h"

namespace {

struct AspectCase {
  float width;
  float height;
  float match;  // the scene authors 0.5
  float barY;   // authored at 50
};

class FlowLayout : public flowtest::FlowScene {};

TEST_F(FlowLayout, TallScreensMatchWidthAndLiftTheBar) {
  const AspectCase cases[] = {
      {720, 1280, 0.5f, 50},       // 0.5625 rounds to 0.56: as authored
      {1080, 1920, 0.5f, 50},      // the same shape
      {640, 1280, 0, 150},         // 0.5: up by 100
      {460, 1000, 0, 158},         // 0.46: up by 108
      {591, 1280, 0, 50 + 108},    // 0.4617 rounds to 0.46
      {900, 1280, 1, 50},          // 0.70: wider, match height
      {1280, 720, 1, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Boot(1, 0, {c.width, c.height});
    const auto* scaler = root->Find("Canvas")->GetComponent<engine::CanvasScaler>();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
    const engine::Vec3 bottom = ui->gamePlay->bottomObject->LocalPosition();
    EXPECT_NEAR(bottom.y, c.barY, 1e-3);
    EXPECT_FLOAT_EQ(bottom.x, 0);
  }
}

TEST_F(FlowLayout, ANewScreenShapeIsLaidOutAgainFromTheAuthoredValues) {
  Boot(1, 0, {720, 1280});
  Play(3);
  const auto* scaler = root->Find("Canvas")->GetComponent<engine::CanvasScaler>();
  const AspectCase shapes[] = {
      {460, 1000, 0, 158},
      {640, 1280, 0, 150},  // a second tall shape: lifted from 50, not from 158
      {1920, 1080, 1, 50},
      {720, 1280, 0.5f, 50},  // back to 9:16: the authored match again
  };
  for (const auto& c : shapes) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    camera->SetScreenSizeOverride(engine::Vec2{c.width, c.height});
    h->Frame();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
    EXPECT_NEAR(ui->gamePlay->bottomObject->LocalPosition().y, c.barY, 1e-3);
    EXPECT_EQ(LoadedName(), "Level_3") << "the level goes on";
  }
}

}  // namespace
