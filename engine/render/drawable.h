#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/kind.h"
#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

class Camera;

enum class DrawSpace {
  World,   // through the camera, in world units
  Screen,  // in screen pixels, after everything in the world (UI canvases)
};

// What a drawable needs to draw itself in one frame.
struct RenderContext {
  Renderer& renderer;
  // The camera of this pass; null when rendering with no camera.
  const Camera* camera = nullptr;
  // World → screen pixels for world drawables; identity for screen drawables.
  Affine view{};
};

// Base of every component that draws. Each frame the scene's active, enabled drawables draw in
// two passes: world drawables sorted by SortingOrder() then tree order, through the main
// camera; then screen drawables sorted by their SortingOrder() then tree order.
class Drawable : public Component {
  SPINSIGHT_KIND_BASE(Drawable, Component)

 public:
  [[nodiscard]] virtual DrawSpace Space() const noexcept { return DrawSpace::World; }
  [[nodiscard]] virtual int SortingOrder() const noexcept { return 0; }
  virtual void Draw(RenderContext& context) = 0;
  // Appends the screen rows it would paint opaquely from edge to edge now: nothing drawn
  // before it shows there.
  virtual void AddOpaqueRows(const RenderContext& context, std::vector<RowSpan>& rows) const {
    (void)context, (void)rows;
  }
};

}  // namespace engine
