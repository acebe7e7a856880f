#pragma once
#include <functional>
#include <optional>

#include "engine/core/kind.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class CanvasElement;
class Node;
struct UiDrawContext;

// Where a node of a canvas is this frame, as the canvas walks its tree.
struct UiNodeFrame {
  Affine toScreen;                // the node's own units → screen pixels
  UiRect rect;                    // its rectangle in its own units
  float alpha = 1;                // product of the opacity groups down to it
  std::optional<PixelRect> clip;  // screen rectangle its masks leave visible
};

// The root of a tree of UI elements, drawn over the world in screen pixels. Canvas units map
// to pixels through the CanvasScaler on the same node (1:1 without one); the canvas rectangle
// spans the whole screen with its origin at the bottom-left. The canvas node's own transform
// is not used. Elements draw in tree order (parent before children, siblings in order), so
// later ones cover earlier ones; canvases with a higher sortingOrder draw on top. A canvas
// below another canvas is a root of its own.
class Canvas : public Drawable {
  SPINSIGHT_KIND(Canvas, Drawable)
 public:
  int sortingOrder = 0;

  [[nodiscard]] DrawSpace Space() const noexcept override { return DrawSpace::Screen; }
  [[nodiscard]] int SortingOrder() const noexcept override { return sortingOrder; }
  void Draw(RenderContext& context) override;
  // Its elements' opaque rows (those under no mask).
  void AddOpaqueRows(const RenderContext& context, std::vector<RowSpan>& rows) const override;

  // The screen in pixels: the override when set, else the renderer's, else 720 × 1280.
  [[nodiscard]] Vec2 ScreenSize() const;
  // Headless layout without a renderer (tests, tools).
  void SetScreenSizeOverride(std::optional<Vec2> size) { screenSizeOverride_ = size; }
  // Screen pixels per canvas unit.
  [[nodiscard]] float ScaleFactor() const;
  // The canvas rectangle in canvas units: (0, 0) to screen size / scale.
  [[nodiscard]] UiRect Rect() const;
  [[nodiscard]] Vec2 ScreenToCanvas(Vec2 screen) const;
  [[nodiscard]] Vec2 CanvasToScreen(Vec2 canvas) const;

  // Visits the canvas node and its active descendants in drawing order, skipping nested
  // canvases. `enter` returns false to skip the node's children; `leave` runs after them.
  using NodeVisitor = std::function<bool(Node&, const UiNodeFrame&)>;
  void Walk(const NodeVisitor& enter,
            const std::function<void(Node&, const UiNodeFrame&)>& leave = {}) const;

  // The nearest canvas at or above `node`, or null.
  [[nodiscard]] static Canvas* Of(const Node* node);
  // The scene's active and enabled canvases in tree order, as a search of the scene finds
  // them, without walking the whole tree (pointer look-ups ask this many times a frame).
  [[nodiscard]] static std::vector<Canvas*> ActiveIn(const Scene& scene);

 protected:
  void Created() override;
  void OnDestroyed() override;

 private:
  // The last element (counted in drawing order) that covers the screen, or -1: the ones before
  // it cannot show.
  [[nodiscard]] int LastCover(Renderer& renderer) const;
  // Calls `visit` for each enabled element in drawing order with its context, pushing and
  // popping the masks' clips on `renderer` around their nodes when `isClipping`.
  void ForEachElement(Renderer& renderer, bool isClipping,
                      const std::function<void(CanvasElement&, const UiDrawContext&)>& visit) const;
  void WalkNode(Node& node, const UiNodeFrame& frame, const NodeVisitor& enter,
                const std::function<void(Node&, const UiNodeFrame&)>& leave) const;
  std::optional<Vec2> screenSizeOverride_;
};

}  // namespace engine
