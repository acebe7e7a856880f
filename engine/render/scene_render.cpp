#include "engine/render/scene_render.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// How far inside the screen's edges a cover's edge may fall, in pixels: pixel centres are half
// a pixel in, so every one of them is still covered whatever the rounding.
constexpr float kCoverSlack = 0.25f;

// A sprite that hides everything drawn before it: fully opaque texels at full alpha on an
// axis-aligned quad over the whole screen.
bool CoversScreen(const Drawable* d, const Affine& view, float width, float height) {
  const auto* s = dynamic_cast<const SpriteRenderer*>(d);
  if (!s || !s->sprite || !s->sprite->texture || !(s->color.a >= 1.0f)) return false;
  const Affine q = view * s->WorldQuad();
  if (q.b != 0.0f || q.c != 0.0f) return false;
  const float x0 = std::min(q.tx, q.tx + q.a), x1 = std::max(q.tx, q.tx + q.a);
  const float y0 = std::min(q.ty, q.ty + q.d), y1 = std::max(q.ty, q.ty + q.d);
  if (!(x0 <= kCoverSlack && y0 <= kCoverSlack && x1 >= width - kCoverSlack &&
        y1 >= height - kCoverSlack))
    return false;
  return s->sprite->texture->IsOpaque();
}

}  // namespace

void RenderScene(Scene& scene, Renderer& renderer, const Camera* camera, Color clear) {
  // Tree order comes from FindAll; stable sorting keeps it within one order.
  std::vector<Drawable*> world, screen;
  for (Drawable* d : scene.FindAll<Drawable>()) {
    if (!d->enabled || !d->IsCreated()) continue;
    (d->Space() == DrawSpace::World ? world : screen).push_back(d);
  }
  auto byOrder = [](const Drawable* a, const Drawable* b) { return a->SortingOrder() < b->SortingOrder(); };
  if (!camera) world.clear();
  std::stable_sort(world.begin(), world.end(), byOrder);
  std::stable_sort(screen.begin(), screen.end(), byOrder);
  RenderContext worldContext{renderer, camera, camera ? camera->WorldToScreenMatrix() : Affine{}};
  RenderContext screenContext{renderer, camera, Affine{}};

  // Sprites under the last full-screen cover cannot show, nor can the clear colour.
  const std::size_t count = world.size() + screen.size();
  auto at = [&](std::size_t i) { return i < world.size() ? world[i] : screen[i - world.size()]; };
  auto contextOf = [&](std::size_t i) -> RenderContext& {
    return i < world.size() ? worldContext : screenContext;
  };
  const auto w = static_cast<float>(renderer.ScreenWidth()), h = static_cast<float>(renderer.ScreenHeight());
  std::size_t cover = count;
  for (std::size_t i = count; i-- > 0;)
    if (CoversScreen(at(i), contextOf(i).view, w, h)) {
      cover = i;
      break;
    }
  if (cover == count) renderer.Clear(camera ? camera->backgroundColor : clear);
  for (std::size_t i = 0; i < count; ++i) {
    Drawable* d = at(i);
    // Other drawables may lay themselves out while drawing, so only sprites are left out.
    if (i < cover && cover != count && dynamic_cast<SpriteRenderer*>(d)) continue;
    d->Draw(contextOf(i));
  }
}

}  // namespace engine
