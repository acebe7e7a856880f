/*
 * Gives the UI tests a whole engine world that they step by hand. AddCanvas makes the root of a
 * layout, and AddRect and AddImage hang nodes below it. Press, Move and Release put an input event
 * in and run one frame, so a gesture is a row of such calls. The helpers return plain pointers to
 * nodes and components that live in the world's scene.
 */
#pragma once
// A scene with an input, a clock and a resource loader on the game's data, and helpers to
// lay out UI nodes, for the UI tests.
#include <memory>
#include <string>

#include "engine/assets/resource_loader.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/world.h"

namespace ui_test {

// The defaults give a 100 × 100 rectangle in the middle of its parent, so a test names only the
// fields that differ, as in {.sizeDelta = {400, 100}}.
struct RectPlacement {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 sizeDelta{100, 100};
  engine::Vec2 position{0, 0};
};

inline engine::Node* AddRect(engine::Node* parent, std::string name, const RectPlacement& placement) {
  engine::Node* node = parent->CreateChild(std::move(name));
  auto* rt = node->AddComponent<engine::RectTransform>();
  rt->anchorMin = placement.anchorMin;
  rt->anchorMax = placement.anchorMax;
  rt->pivot = placement.pivot;
  rt->sizeDelta = placement.sizeDelta;
  // The position is set on the node itself and not on its RectTransform.
  node->SetLocalPosition({placement.position.x, placement.position.y, 0});
  return node;
}

// A centred square image of `size` canvas units.
inline engine::Node* AddImage(engine::Node* parent, std::string name, float size = 100,
                              engine::Vec2 position = {0, 0}) {
  engine::Node* node = AddRect(parent, std::move(name), {.sizeDelta = {size, size}, .position = position});
  node->AddComponent<engine::Image>();
  return node;
}

struct UiWorld {
  // `kinds` null: the engine's.
  explicit UiWorld(std::shared_ptr<const engine::Kinds> kinds = nullptr)
      : world(nullptr, std::move(kinds)), scene(&world.GetScene()) {}

  // A 720 × 1280 reference canvas on a screen of `screen` pixels.
  engine::Canvas* AddCanvas(std::string name = "Canvas", int order = 0,
                            engine::Vec2 screen = {720, 1280}, float match = 0) {
    engine::Node* node = scene->Root()->CreateChild(std::move(name));
    auto* scaler = node->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = match;
    auto* canvas = node->AddComponent<engine::Canvas>();
    canvas->sortingOrder = order;
    // Fixes the screen size, so that coordinates in the tests don't depend on a real window. With
    // the default size, one canvas unit is one pixel.
    canvas->SetScreenSizeOverride(screen);
    return canvas;
  }

  void Frame() { world.Step(); }
  void Press(engine::Vec2 p) {
    // The event goes in before the step, so that step can handle it. A press and a release made
    // with these helpers fall into different frames.
    input.InjectPress(p.x, p.y);
    Frame();
  }
  void Move(engine::Vec2 p) {
    input.InjectMove(p.x, p.y);
    Frame();
  }
  void Release(engine::Vec2 p) {
    input.InjectRelease(p.x, p.y);
    Frame();
  }

  // Has to stay the first member: the references below are initialised from it in the order of
  // their declaration.
  engine::World world;
  engine::Log& log = world.GetLog();
  engine::Clock& clock = world.GetClock();
  engine::Input& input = world.GetInput();
  // Install takes over the loader and returns a reference to it. The loader is given `log`, which
  // therefore has to be declared above.
  engine::ResourceLoader& loader =
      world.Install(std::make_unique<engine::ResourceLoader>(SPINSIGHT_DATA_DIR, &log));
  engine::EngineContext& context = world.Context();
  engine::Scene* scene;
};

}  // namespace ui_test
