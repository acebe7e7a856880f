#pragma once
#include <span>

#include "engine/core/math.h"

namespace engine {

class Camera;
struct PixelBox;
class Renderer;
class Scene;
class SoftwareRenderer;

// One frame of `scene` on `renderer`: cleared to the camera's background (or `clear` without a
// camera), the world drawables through `camera` (skipped without one), then the screen
// drawables. Order within each pass: SortingOrder(), then tree order.
void RenderScene(Scene& scene, Renderer& renderer, const Camera* camera,
                 Color clear = {0, 0, 0, 1});
// The same frame drawn only inside `boxes`, which must not overlap, one after the other:
// pixels inside come out as RenderScene draws them, those outside keep what they had.
void RenderSceneWithin(Scene& scene, SoftwareRenderer& renderer, const Camera* camera,
                       std::span<const PixelBox> boxes, Color clear = {0, 0, 0, 1});

}  // namespace engine
