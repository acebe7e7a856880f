#include "engine/render/scene_render.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/render/software_renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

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

  // What a drawable paints can only show in rows that no later drawable paints opaquely from
  // edge to edge; shown[i] spans the rows from the first to the last such row.
  const std::size_t count = world.size() + screen.size();
  auto at = [&](std::size_t i) { return i < world.size() ? world[i] : screen[i - world.size()]; };
  auto contextOf = [&](std::size_t i) -> RenderContext& {
    return i < world.size() ? worldContext : screenContext;
  };
  const int height = renderer.ScreenHeight();
  std::vector<RowSpan> covered;
  std::vector<RowSpan> shown(count + 1);
  shown[count] = {0, height};
  for (std::size_t i = count; i-- > 0;) {
    const std::size_t before = covered.size();
    at(i)->AddOpaqueRows(contextOf(i), covered);
    shown[i] = covered.size() == before ? shown[i + 1] : UncoveredRows(covered, height);
  }
  // The clear colour shows only where nothing opaque is drawn.
  if (!shown[0].IsEmpty()) {
    renderer.LimitRows(shown[0]);
    renderer.Clear(camera ? camera->backgroundColor : clear);
  }
  for (std::size_t i = 0; i < count; ++i) {
    Drawable* d = at(i);
    // Other drawables may lay themselves out while drawing, so only sprites are left out.
    if (shown[i + 1].IsEmpty() && dynamic_cast<SpriteRenderer*>(d)) continue;
    renderer.LimitRows(shown[i + 1]);
    d->Draw(contextOf(i));
  }
  renderer.LimitRows({0, height});
}

void RenderSceneWithin(Scene& scene, SoftwareRenderer& renderer, const Camera* camera,
                       std::span<const PixelBox> boxes, Color clear) {
  for (const PixelBox& box : boxes) {
    renderer.SetDrawArea(box);
    RenderScene(scene, renderer, camera, clear);
  }
  renderer.ClearDrawArea();
}

}  // namespace engine
