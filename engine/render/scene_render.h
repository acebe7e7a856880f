#pragma once
#include "engine/core/math.h"

namespace engine {

class Camera;
class Renderer;
class Scene;

// One frame of `scene` on `renderer`: cleared to the camera's background (or `clear` without a
// camera), the world drawables through `camera` (skipped without one), then the screen
// drawables. Order within each pass: SortingOrder(), then tree order.
void RenderScene(Scene& scene, Renderer& renderer, const Camera* camera,
                 Color clear = {0, 0, 0, 1});

}  // namespace engine
