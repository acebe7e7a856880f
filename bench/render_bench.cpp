// Frames drawn by the software renderer on a 720 × 1280 screen: a 200-sprite scene, a level
// shrunk behind a popup's shade, and a level zooming onto a popup's board.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/software_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/world.h"
#include "game/game_kinds.h"

namespace {

// A world drawing on the software renderer at 720 × 1280, with a camera showing 12.8 units.
struct SoftwareScene {
  engine::World world{nullptr, spinsight::GameKinds()};
  engine::SoftwareRenderer& renderer =
      world.Install(std::make_unique<engine::SoftwareRenderer>(720, 1280));
  engine::Camera* camera = MakeCamera(world.GetScene());

  static engine::Camera* MakeCamera(engine::Scene& scene) {
    auto* camera = scene.Root()->CreateChild("Camera")->AddComponent<engine::Camera>();
    camera->orthographicSize = 6.4f;
    camera->GetNode()->SetPosition({0, 0, -10});
    return camera;
  }
};

// A disc with soft, transparent corners: the usual game piece.
std::shared_ptr<engine::Texture> Disc(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size) * 4);
  const float c = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
      const float a = std::clamp((c - d) / 2.0f, 0.0f, 1.0f);
      std::uint8_t* p = &px[static_cast<std::size_t>(y * size + x) * 4];
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = static_cast<std::uint8_t>(a * 255.0f);
    }
  return engine::Texture::FromPixels(size, size, std::move(px));
}

void RenderSprites(benchmark::State& state, bool isSmooth) {
  SoftwareScene setup;
  engine::World& world = setup.world;
  engine::SoftwareRenderer& renderer = setup.renderer;
  engine::Scene& scene = world.GetScene();
  engine::Camera* camera = setup.camera;

  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  for (int i = 0; i < 4; ++i) {
    auto texture = Disc(128, static_cast<std::uint8_t>(60 * i), 200, static_cast<std::uint8_t>(255 - 60 * i));
    texture->SetSmooth(isSmooth);
    sprites.push_back(engine::Sprite::Create(texture));
  }
  for (int i = 0; i < 200; ++i) {
    engine::Node* node = scene.Root()->CreateChild("Sprite");
    node->SetPosition({-3.0f + static_cast<float>(i % 10) * 0.66f, -5.5f + static_cast<float>(i / 10) * 0.58f, 0});
    node->SetLocalEulerAngles({0, 0, static_cast<float>(i * 37 % 360)});
    const float s = 0.6f + static_cast<float>(i % 7) * 0.1f;
    node->SetLocalScale({i % 5 == 0 ? -s : s, s, 1});
    auto* r = node->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprites[static_cast<std::size_t>(i) % sprites.size()];
    r->sortingOrder = i % 3;
    r->color.a = i % 4 == 0 ? 0.5f : 1.0f;
  }
  for (auto _ : state) {
    camera->Render();
    renderer.EndFrame();
    benchmark::DoNotOptimize(renderer.Pixels().data());
  }
  state.SetLabel("200 sprites, 128 px, 720x1280");
}

void BM_SoftwareFrame200SpritesSmooth(benchmark::State& state) { RenderSprites(state, true); }
void BM_SoftwareFrame200SpritesNearest(benchmark::State& state) { RenderSprites(state, false); }

// A picture of noise, so that no span takes a shortcut.
std::shared_ptr<engine::Texture> Noise(int width, int height, std::uint8_t alpha) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(width * height) * 4);
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = i % 4 == 3 ? alpha : static_cast<std::uint8_t>(i * 2654435761u >> 24);
  auto texture = engine::Texture::FromPixels(width, height, std::move(px));
  texture->SetSmooth(true);
  return texture;
}

// The win popup's frame: three screen-sized layers of a level shrunk to 0.9, an opaque shade
// around a 480-pixel window on it (a band above, a band below, one at each side), a
// see-through dimming over everything and a card on top.
void BM_SoftwareFramePopup(benchmark::State& state) {
  SoftwareScene setup;
  engine::World& world = setup.world;
  engine::SoftwareRenderer& renderer = setup.renderer;
  engine::Scene& scene = world.GetScene();
  engine::Camera* camera = setup.camera;
  for (int i = 0; i < 3; ++i) {
    engine::Node* node = scene.Root()->CreateChild("Layer");
    node->SetLocalScale({0.9f, 0.9f, 1});
    auto* r = node->AddComponent<engine::SpriteRenderer>();
    r->sprite = engine::Sprite::Create(Noise(720, 1280, i == 0 ? 255 : 200), {0.5f, 0.5f}, 100);
    r->sortingOrder = i;
  }
  engine::Node* canvasNode = scene.Root()->CreateChild("Canvas");
  canvasNode->AddComponent<engine::Canvas>();
  auto add = [&](engine::Vec2 min, engine::Vec2 max, engine::Vec2 size, engine::Vec2 at, engine::Color c,
                 std::shared_ptr<engine::Texture> picture = nullptr) {
    engine::Node* node = canvasNode->CreateChild("Image");
    auto* rt = node->AddComponent<engine::RectTransform>();
    rt->anchorMin = min;
    rt->anchorMax = max;
    rt->sizeDelta = size;
    node->SetLocalPosition({at.x, at.y, 0});
    auto* image = node->AddComponent<engine::Image>();
    image->color = c;
    if (picture) image->sprite = engine::Sprite::Create(picture);
  };
  const engine::Color shade{0.06f, 0.09f, 0.16f, 1};
  add({0, 0.5f}, {1, 1}, {0, -430}, {0, 215}, shade);
  add({0, 0}, {1, 0.5f}, {0, -50}, {0, -25}, shade);
  add({0, 0.5f}, {0.5f, 0.5f}, {-240, 480}, {-120, 190}, shade);
  add({0.5f, 0.5f}, {1, 0.5f}, {-240, 480}, {120, 190}, shade);
  add({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.04f, 0.06f, 0.12f, 0.6f});
  add({0.5f, 0.5f}, {0.5f, 0.5f}, {580, 600}, {0, 0}, {1, 1, 1, 1}, Noise(290, 300, 230));
  world.Step();
  for (auto _ : state) {
    camera->Render();
    renderer.EndFrame();
    benchmark::DoNotOptimize(renderer.Pixels().data());
  }
  state.SetLabel("720x1280");
}

// A frame picture: opaque rim, soft edges, and a window of nothing in the middle.
std::shared_ptr<engine::Texture> Frame(int size, int rim) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size) * 4);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int edge = std::min({x, y, size - 1 - x, size - 1 - y});
      std::uint8_t* p = &px[static_cast<std::size_t>(y * size + x) * 4];
      p[0] = 250, p[1] = 210, p[2] = 120;
      p[3] = edge < 4 ? static_cast<std::uint8_t>(60 * edge) : edge < rim ? 255 : 0;
    }
  auto texture = engine::Texture::FromPixels(size, size, std::move(px));
  texture->SetSmooth(true);
  return texture;
}

// The win zoom: an opaque level background and the board's frame over it, a little smaller
// every frame (from 1 to 0.9 and back), so that nothing drawn can be kept from the last one.
void BM_SoftwareFrameZoom(benchmark::State& state) {
  SoftwareScene setup;
  engine::Scene& scene = setup.world.GetScene();
  engine::SoftwareRenderer& renderer = setup.renderer;
  engine::Node* level = scene.Root()->CreateChild("Level");
  auto* background = level->CreateChild("Background")->AddComponent<engine::SpriteRenderer>();
  background->sprite = engine::Sprite::Create(Noise(720, 1280, 255), {0.5f, 0.5f}, 100);
  auto* frame = scene.Root()->CreateChild("Board")->AddComponent<engine::SpriteRenderer>();
  frame->sprite = engine::Sprite::Create(Frame(640, 40), {0.5f, 0.5f}, 100);
  frame->sortingOrder = 1;
  int step = 0;
  for (auto _ : state) {
    const float scale = 1.0f - 0.1f * static_cast<float>(step++ % 40) / 40.0f;
    level->SetLocalScale({scale, scale, 1});
    frame->GetNode()->SetLocalScale({scale, scale, 1});
    setup.camera->Render();
    renderer.EndFrame();
    benchmark::DoNotOptimize(renderer.Pixels().data());
  }
  state.SetLabel("720x1280");
}

}  // namespace

BENCHMARK(BM_SoftwareFrameZoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFramePopup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrame200SpritesSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrame200SpritesNearest)->Unit(benchmark::kMillisecond);
