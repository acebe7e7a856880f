// A window draws and presents a frame only when it would look different from the last one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/render/software_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/time/task.h"
#include "engine/time/tween.h"
#include "engine/time/tween_manager.h"
#include "engine/world/world.h"

namespace {

constexpr int kTwoSeconds = 120;

// A camera and one sprite: a screen at rest.
struct StillScreen {
  engine::World world;
  engine::Display* display = nullptr;
  engine::SpriteRenderer* sprite = nullptr;
  std::shared_ptr<engine::Texture> texture = engine::Texture::Solid(4, 4, 200, 40, 40);

  StillScreen() {
    std::string error;
    engine::DisplayOptions options;
    options.isHeadless = true;
    options.screenWidth = 90;
    options.screenHeight = 160;
    display = &world.InstallDisplay(engine::Display::Open(options, world.GetLog(), error));
    world.SetRenderWhenChanged(true);
    engine::Scene& scene = world.GetScene();
    scene.Root()->CreateChild("Camera")->AddComponent<engine::Camera>();
    sprite = scene.Root()->CreateChild("Sprite")->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = engine::Sprite::Create(texture);
  }

  // Presents during `frames` steps.
  std::uint64_t Presents(int frames) {
    const std::uint64_t before = world.PresentCount();
    for (int i = 0; i < frames; ++i) world.Step();
    return world.PresentCount() - before;
  }
};

TEST(IdleFrames, AStillScreenIsPresentedOnceInTwoSeconds) {
  StillScreen screen;
  EXPECT_EQ(screen.Presents(kTwoSeconds), 1u);
  EXPECT_EQ(screen.display->PresentCount(), 1u);
  EXPECT_EQ(screen.Presents(kTwoSeconds), 0u);
}

// Darkens its sprite while the pointer is down, as a pressed button does.
class PressTint : public engine::Component {
 public:
  engine::SpriteRenderer* sprite = nullptr;

 protected:
  void Update() override {
    if (Context().input->GetButtonDown()) sprite->color = {0.6f, 0.6f, 0.6f, 1};
    if (Context().input->GetButtonUp()) sprite->color = {1, 1, 1, 1};
  }
};

engine::Task RecolourAfter(engine::SpriteRenderer* sprite, float seconds) {
  co_await engine::Seconds{seconds};
  sprite->color = {0.5f, 1, 1, 1};
}

engine::Task Release(engine::World* world) {
  co_await engine::Seconds{1.0f};
  world->GetInput().InjectRelease(45, 80);
}

struct ChangeCase {
  std::string name;
  std::function<void(StillScreen&)> change;
  std::uint64_t minPresents, maxPresents;
};

class IdleChange : public ::testing::TestWithParam<ChangeCase> {};

// Each change is presented, and only while it lasts: the screen is still again afterwards.
TEST_P(IdleChange, IsPresentedThenTheScreenRestsAgain) {
  StillScreen screen;
  screen.Presents(2);
  GetParam().change(screen);
  const std::uint64_t presents = screen.Presents(kTwoSeconds);
  EXPECT_GE(presents, GetParam().minPresents);
  EXPECT_LE(presents, GetParam().maxPresents);
  EXPECT_EQ(screen.Presents(kTwoSeconds), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, IdleChange,
    ::testing::Values(
        // Half a second of movement: one frame each step of it.
        ChangeCase{"tween",
                   [](StillScreen& s) {
                     s.world.GetScene().Tweens().Move(s.sprite->GetNode(), {1, 0, 0}, 0.5f);
                   },
                   29, 31},
        ChangeCase{"timedTask",
                   [](StillScreen& s) {
                     s.world.GetScene().Tasks().Start(s.sprite, RecolourAfter(s.sprite, 1.0f));
                   },
                   1, 1},
        ChangeCase{"newPixels",
                   [](StillScreen& s) {
                     const std::vector<std::uint8_t> blue(4 * 4 * 4, 255);
                     s.texture->UpdatePixels(blue.data(), blue.size());
                   },
                   1, 1},
        // Pressed, then released a second later: two new pictures.
        ChangeCase{"tap",
                   [](StillScreen& s) {
                     s.sprite->GetNode()->AddComponent<PressTint>()->sprite = s.sprite;
                     s.world.GetInput().InjectPress(45, 80);
                     s.world.GetScene().Tasks().Start(s.sprite, Release(&s.world));
                   },
                   2, 2},
        ChangeCase{"resize", [](StillScreen& s) { s.display->ResizeScreen(160, 90); }, 1, 1},
        ChangeCase{"hidden",
                   [](StillScreen& s) { s.sprite->GetNode()->SetActive(false); }, 1, 1},
        ChangeCase{"marked", [](StillScreen& s) { s.world.MarkChanged(); }, 1, 1},
        // A tween with nothing to show yet (a delay, a timer) draws nothing new.
        ChangeCase{"timer", [](StillScreen& s) { s.world.GetScene().Tweens().Timer(0.5f); }, 0, 0}),
    [](const auto& info) { return info.param.name; });

// Screenshots and probes that read every frame keep every frame.
TEST(IdleFrames, RenderingEveryFrameStillPresentsEveryFrame) {
  StillScreen screen;
  screen.world.SetRenderEveryFrame(true);
  EXPECT_EQ(screen.Presents(10), 10u);
}

// Each frame is drawn only where it changed, yet the screen always holds the whole frame:
// after frames that changed nothing, and after something else drew on the screen.
TEST(IdleFrames, FramesDrawnWhereTheyChangedHoldTheWholeFrame) {
  StillScreen screen;
  screen.world.SetRenderEveryFrame(true);
  screen.sprite->GetNode()->SetLocalScale({60, 60, 1});
  engine::Renderer& shown = screen.display->GetRenderer();
  engine::SoftwareRenderer whole(shown.ScreenWidth(), shown.ScreenHeight());
  for (int frame = 0; frame < 12; ++frame) {
    screen.sprite->GetNode()->SetLocalPosition({0.4f * static_cast<float>(frame / 2), 0, 0});
    if (frame == 7) shown.FillQuad(engine::QuadFromRect({0, 0, 90, 160}), {0, 1, 0, 1});
    screen.world.Step();
    engine::RenderScene(screen.world.GetScene(), whole, screen.world.Context().mainCamera);
    ASSERT_EQ(shown.ReadPixels(), whole.ReadPixels()) << "frame " << frame;
  }
  EXPECT_EQ(screen.display->PresentCount(), 12u);
}

}  // namespace
