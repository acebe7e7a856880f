// Screen ↔ world through the orthographic camera, and which camera is the main one.
#include <gtest/gtest.h>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The screen is in pixels and the eye in world units; size is half the height of the view, also in
// world units.
struct CameraCase {
  const char* name;
  Vec2 screen;
  Vec3 eye;
  float size;
};

void PrintTo(const CameraCase& c, std::ostream* os) { *os << c.name; }

class CameraMapping : public ::testing::TestWithParam<CameraCase> {
 protected:
  engine::World world;
  engine::EngineContext& context = world.Context();
  engine::Scene& scene = world.GetScene();
};

void ExpectNear(Vec3 a, Vec3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// In the portrait case the aspect is 720 / 1280 = 0.5625, so a size of 6.4 shows 12.8 units by
// 7.2. Pixel (0, 0) is then the world corner (-3.6, -6.4), and y grows upwards on the screen as it
// does in the world.
TEST_P(CameraMapping, EdgesCentreAndRoundTrips) {
  const CameraCase& c = GetParam();
  engine::Node* node = scene.Root()->CreateChild("Camera");
  node->SetPosition(c.eye);
  auto* camera = node->AddComponent<engine::Camera>();
  camera->orthographicSize = c.size;
  camera->SetScreenSizeOverride(c.screen);
  EXPECT_FLOAT_EQ(camera->Aspect(), c.screen.x / c.screen.y);

  // The camera looks at the screen centre; the view is 2 × size high, aspect × that wide.
  ExpectNear(camera->WorldToScreen({c.eye.x, c.eye.y, 0}), {c.screen.x / 2, c.screen.y / 2, -c.eye.z}, 1e-3f);
  // A screen z is the distance in front of the eye: 0 lands on the eye's own z, and 10 lands ten
  // units further on.
  ExpectNear(camera->ScreenToWorld({0, 0, 0}),
             {c.eye.x - c.size * camera->Aspect(), c.eye.y - c.size, c.eye.z}, 1e-4f);
  ExpectNear(camera->ScreenToWorld({c.screen.x, c.screen.y, 10}),
             {c.eye.x + c.size * camera->Aspect(), c.eye.y + c.size, c.eye.z + 10}, 1e-4f);

  const Vec3 worlds[] = {{0, 0, 0}, {1.5f, -2.25f, 0}, {-3, 4, 80}, {c.eye.x + 0.01f, c.eye.y, 5}};
  for (const Vec3& w : worlds) ExpectNear(camera->ScreenToWorld(camera->WorldToScreen(w)), w, 1e-4f);
  const Vec3 screens[] = {{0, 0, 0}, {123.5f, 987.25f, 0}, {c.screen.x, c.screen.y, 3}};
  // The tolerance is in pixels here and in world units above. At 100 pixels a unit, as in the
  // portrait case, 1e-4 units are the same 1e-2 pixels.
  for (const Vec3& s : screens) ExpectNear(camera->WorldToScreen(camera->ScreenToWorld(s)), s, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CameraMapping,
    ::testing::Values(CameraCase{"portrait", {720, 1280}, {0, 0, -10}, 6.4f},
                      CameraCase{"portraitMoved", {720, 1280}, {2.5f, -1, -10}, 5},
                      CameraCase{"tallPhone", {1080, 2400}, {0, 0, -10}, 9},
                      CameraCase{"landscape", {1280, 720}, {-4, 3, 0}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainCamera, FirstCreatedCameraIsMainUntilDestroyed) {
  engine::World world;
  engine::EngineContext& context = world.Context();
  engine::Scene& scene = world.GetScene();
  engine::Node* inactive = scene.Root()->CreateChild("inactive");
  inactive->SetActive(false);
  inactive->AddComponent<engine::Camera>();  // not created yet, so not main
  EXPECT_EQ(context.mainCamera, nullptr);
  // The first camera on an active node takes the place, and the second one does not replace it.
  auto* first = scene.Root()->CreateChild("first")->AddComponent<engine::Camera>();
  scene.Root()->CreateChild("second")->AddComponent<engine::Camera>();
  EXPECT_EQ(context.mainCamera, first);
  first->GetNode()->Destroy();
  scene.EndFrame();
  // The second camera is still there, but it does not move up when the main one goes.
  EXPECT_EQ(context.mainCamera, nullptr);
}

// No renderer is installed in this world and no override is set, so the size can only be the
// built-in 720 by 1280.
TEST(MainCamera, ScreenSizeComesFromTheDefaultWithoutARenderer) {
  engine::World world;
  engine::Scene& scene = world.GetScene();
  auto* camera = scene.Root()->CreateChild("c")->AddComponent<engine::Camera>();
  EXPECT_EQ(camera->ScreenSize(), (Vec2{720, 1280}));
}

}  // namespace
