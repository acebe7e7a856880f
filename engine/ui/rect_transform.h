#pragma once
#include <array>

#include "engine/core/kind.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;
class Node;

// An axis-aligned rectangle in canvas units (or a node's own units), y up.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const UiRect&) const = default;
  [[nodiscard]] constexpr float XMax() const { return x + width; }
  [[nodiscard]] constexpr float YMax() const { return y + height; }
  [[nodiscard]] constexpr Vec2 Min() const { return {x, y}; }
  [[nodiscard]] constexpr Vec2 Size() const { return {width, height}; }
  [[nodiscard]] constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside, so a click on the border of a button hits it.
  [[nodiscard]] constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

// Where a UI node sits inside its parent's rectangle. The node's local position is the anchored
// position: the offset of its pivot from the anchor reference point (the point of the anchor
// rectangle at the pivot's fraction). The node's own coordinates have their origin at the
// pivot, so its local rotation and scale turn and grow it about the pivot.
//
// A node under a canvas without a RectTransform fills its parent (stretched anchors, centred
// pivot), so plain grouping nodes need no layout of their own.
class RectTransform : public Component {
  SPINSIGHT_KIND(RectTransform, Component)
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  // Size minus the size of the anchor rectangle: the size itself for non-stretched anchors.
  Vec2 sizeDelta{100, 100};

  [[nodiscard]] Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  // The rectangle in the node's own units, relative to its pivot.
  [[nodiscard]] UiRect Rect() const;
  [[nodiscard]] Vec2 Size() const { return Rect().Size(); }
  // Sets the size keeping the anchors (sizeDelta absorbs the difference).
  void SetSize(Vec2 size);
  // The node's own units → canvas units.
  [[nodiscard]] Affine CanvasMatrix() const;
  // The node's own units → screen pixels (origin bottom-left, y up).
  [[nodiscard]] Affine ScreenMatrix() const;
  // The bounding box of the rectangle in canvas units.
  [[nodiscard]] UiRect CanvasRect() const;
  // Bottom-left, top-left, top-right, bottom-right, in screen pixels.
  [[nodiscard]] std::array<Vec2, 4> ScreenCorners() const;
  // The rectangle's centre in screen pixels (where a tap on it lands).
  [[nodiscard]] Vec2 ScreenCenter() const;
  [[nodiscard]] bool Contains(Vec2 screenPoint) const;
  [[nodiscard]] Canvas* GetCanvas() const;
};

// The layout arithmetic, for any node under a canvas (with or without a RectTransform).
struct UiPlacement {
  Affine matrix;  // the node's own units → canvas units (or → the parent, for Local)
  UiRect rect;    // in the node's own units, relative to its pivot
};

class UiLayout {
 public:
  // Places `node` inside its parent whose rectangle (in the parent's own units) is `parentRect`.
  [[nodiscard]] static UiPlacement Local(const Node& node, const UiRect& parentRect);
  // The node's placement in its canvas; a node outside any canvas is laid out in a zero rect.
  [[nodiscard]] static UiPlacement InCanvas(const Node& node);
  // Screen pixels per canvas unit of the node's canvas (1 outside a canvas).
  [[nodiscard]] static float ScaleOf(const Node& node);
  // True when `m` squashes the plane to a line or a point (a node scaled to zero).
  [[nodiscard]] static bool IsDegenerate(const Affine& m);
  // Whether the screen point lies in `rect` seen through `toScreen`.
  [[nodiscard]] static bool Contains(const Affine& toScreen, const UiRect& rect, Vec2 screenPoint);
};

}  // namespace engine
