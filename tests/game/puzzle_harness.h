// A headless game world for the puzzle: simulated clock, physics, input, a camera over a
// 720 x 1280 screen, audio without a device, the test fixtures as the data root, and the real
// game controller, which loads the fixture levels (tests/fixtures/levels/Level_N.json).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resource_loader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/time/clock.h"
#include "engine/world/world.h"
#include "game/automation_fields.h"
#include "game/game_controller.h"
#include "game/game_kinds.h"
#include "puzzle/dynamic_item.h"
#include "puzzle/level.h"
#include "puzzle/puzzle_automation.h"
#include "puzzle/rotate_object.h"
#include "puzzle/static_item.h"

namespace puzzle_test {

using spinsight::DynamicItem;
using spinsight::GameController;
using spinsight::Level;
using spinsight::RotateObject;
using spinsight::StaticItem;

class PuzzleScene : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  PuzzleScene() {
    log.AddSink([this](engine::Log::Level level, std::string_view line) {
      if (level == engine::Log::Level::Error) listError.emplace_back(line);
    });
    audio.Open(engine::AudioMode::Headless);
    spinsight::AddAutomationFields(world.GetAutomation());
    engine::Node* cameraNode = scene.Root()->CreateChild("Camera");
    cameraNode->SetPosition({0, 0, -10});
    camera = cameraNode->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    camera->SetScreenSizeOverride(engine::Vec2{720, 1280});
    game = scene.Root()->CreateChild("Game")->AddComponent<GameController>();
  }

  // Loads fixture level `id` and runs its first frame.
  Level* Load(int id) {
    game->LoadLevel(id);
    level = game->currentLevel;
    EXPECT_NE(level, nullptr) << (listError.empty() ? "" : listError.back());
    Frame();
    return level;
  }

  void Frame() { world.Step(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // At least `seconds` of game time.
  void Wait(float seconds) { Frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-3f))); }

  // --- looking things up in the loaded level
  [[nodiscard]] engine::Node* NodeAt(const std::string& path) const {
    engine::Node* node = level ? level->GetNode()->Find(path) : nullptr;
    EXPECT_NE(node, nullptr) << "no node " << path;
    return node;
  }
  template <class T>
  [[nodiscard]] T* At(const std::string& path) const {
    engine::Node* node = NodeAt(path);
    T* found = node ? node->GetComponent<T>() : nullptr;
    EXPECT_NE(found, nullptr) << "no component at " << path;
    return found;
  }

  // --- the pointer, in world units
  [[nodiscard]] engine::Vec2 Screen(engine::Vec2 world) const {
    const engine::Vec3 s = camera->WorldToScreen({world.x, world.y, 0});
    return {s.x, s.y};
  }
  void Press(engine::Vec2 world) {
    const engine::Vec2 s = Screen(world);
    input.InjectPress(s.x, s.y);
    Frame();
  }
  void MoveTo(engine::Vec2 world) {
    const engine::Vec2 s = Screen(world);
    input.InjectMove(s.x, s.y);
    Frame();
  }
  void Release(engine::Vec2 world) {
    const engine::Vec2 s = Screen(world);
    input.InjectRelease(s.x, s.y);
    Frame();
  }
  // Press and release between two frames: one frame that goes down and up.
  void Tap(engine::Vec2 world) {
    const engine::Vec2 s = Screen(world);
    input.InjectPress(s.x, s.y);
    input.InjectRelease(s.x, s.y);
    Frame();
  }
  // Where the automation grabs a spin, in world units.
  [[nodiscard]] engine::Vec2 Grab(const std::string& spin) {
    const auto grip = spinsight::PuzzleAutomation::LocateSpin(scene, spin);
    EXPECT_TRUE(grip) << "no grip on " << spin;
    if (!grip) return {};
    const engine::Vec3 w = camera->ScreenToWorld({grip->grab.x, grip->grab.y, 0});
    return {w.x, w.y};
  }
  // Grabs the spin and drags the pointer `degrees` around its centre in `steps` frames,
  // running `eachFrame` after every step; the pointer stays down.
  template <class F>
  void Turn(RotateObject& spin, float degrees, int steps, F eachFrame) {
    const engine::Vec2 centre = spin.GetNode()->Position().XY();
    const engine::Vec2 grab = Grab(spin.GetNode()->Name());
    Press(grab);
    for (int i = 1; i <= steps; ++i) {
      const float r = degrees * static_cast<float>(i) / static_cast<float>(steps) * engine::kDegToRad;
      const engine::Vec2 arm = grab - centre;
      MoveTo({centre.x + arm.x * std::cos(r) - arm.y * std::sin(r),
              centre.y + arm.x * std::sin(r) + arm.y * std::cos(r)});
      eachFrame();
    }
  }
  void Turn(RotateObject& spin, float degrees, int steps = 20) {
    Turn(spin, degrees, steps, [] {});
  }

  // Sets a spin's angle at once (no tween); its items keep their holders' placement.
  static void SetAngle(RotateObject& spin, float degrees) {
    spin.GetNode()->SetEulerAngles({0, 0, degrees});
  }

  engine::World world{nullptr, spinsight::GameKinds()};  // the simulated clock: 1/60 s a frame
  engine::Clock& clock = world.GetClock();
  engine::Log& log = world.GetLog();
  std::vector<std::string> listError;
  engine::ResourceLoader& loader = world.Install(
      std::make_unique<engine::ResourceLoader>(std::string(SPINSIGHT_FIXTURES), &log));
  engine::PhysicsWorld& physics = world.GetPhysics();
  engine::Input& input = world.GetInput();
  engine::AudioSystem& audio = world.GetAudio();
  engine::EngineContext& context = world.Context();
  engine::Scene& scene = world.GetScene();
  engine::Camera* camera = nullptr;
  GameController* game = nullptr;
  Level* level = nullptr;
};

// Angles compared on the circle: 180 and -180 are the same rest.
inline float AngleGap(float a, float b) { return std::fabs(engine::NormalizeAngle(a - b)); }

}  // namespace puzzle_test
