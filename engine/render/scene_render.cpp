#include "engine/render/scene_render.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"

namespace engine {

void RenderScene(Scene& scene, Renderer& renderer, const Camera* camera, Color clear) {
  renderer.Clear(camera ? camera->backgroundColor : clear);
  // Tree order comes from FindAll; stable sorting keeps it within one order.
  std::vector<Drawable*> world, screen;
  for (Drawable* d : scene.FindAll<Drawable>()) {
    if (!d->enabled || !d->IsCreated()) continue;
    (d->Space() == DrawSpace::World ? world : screen).push_back(d);
  }
  auto byOrder = [](const Drawable* a, const Drawable* b) { return a->SortingOrder() < b->SortingOrder(); };
  if (camera) {
    std::stable_sort(world.begin(), world.end(), byOrder);
    RenderContext context{renderer, camera, camera->WorldToScreenMatrix()};
    for (Drawable* d : world) d->Draw(context);
  }
  std::stable_sort(screen.begin(), screen.end(), byOrder);
  RenderContext context{renderer, camera, Affine{}};
  for (Drawable* d : screen) d->Draw(context);
}

}  // namespace engine
