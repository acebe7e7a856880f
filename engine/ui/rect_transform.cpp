/*
 * Works out where a UI node lies within its canvas and on screen. UiLayout::Local places one node
 * in its parent's rectangle, InCanvas chains these placements from the canvas downwards, and the
 * RectTransform queries read the result as a matrix, a rectangle or corners. No placement is
 * stored, so each query walks up the parents again and uses the anchors and positions of that
 * moment.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
Affine Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y, 0}; }
Affine Scaling(float s) { return {s, 0, 0, s, 0, 0, 0}; }
}  // namespace

// For a parent spanning x -200 to 200, anchors 0 and 1, pivot 0.5 and a sizeDelta.x of -20: the
// width is 400 - 20 = 380, the reference point is x = 0 and the returned rect starts at x = -190.
UiPlacement UiLayout::Local(const Node& node, const UiRect& parentRect) {
  Vec2 aMin{0, 0}, aMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0};
  if (const auto* rt = node.GetComponent<RectTransform>()) {
    aMin = rt->anchorMin;
    aMax = rt->anchorMax;
    pivot = rt->pivot;
    sizeDelta = rt->sizeDelta;
  }
  const float ax0 = parentRect.x + aMin.x * parentRect.width;
  const float ax1 = parentRect.x + aMax.x * parentRect.width;
  const float ay0 = parentRect.y + aMin.y * parentRect.height;
  const float ay1 = parentRect.y + aMax.y * parentRect.height;
  const Vec2 size{ax1 - ax0 + sizeDelta.x, ay1 - ay0 + sizeDelta.y};
  const Vec2 reference{ax0 + pivot.x * (ax1 - ax0), ay0 + pivot.y * (ay1 - ay0)};
  // The translation stands on the left so the node's own rotation and scale apply first, about the
  // pivot, which is the origin of the returned rect.
  return {Translation(reference) * node.LocalMatrix(),
          {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}};
}

// Collects the nodes below the nearest Canvas and then works from the outermost inwards, because a
// node can be placed only once its parent's rect is known. The node that carries the Canvas stays
// out of the chain, so asking for that node itself yields the canvas rectangle.
UiPlacement UiLayout::InCanvas(const Node& node) {
  std::vector<const Node*> chain;
  const Canvas* canvas = nullptr;
  for (const Node* n = &node; n; n = n->Parent()) {
    if ((canvas = n->GetComponent<Canvas>())) break;
    chain.push_back(n);
  }
  UiPlacement placement{Affine{}, canvas ? canvas->Rect() : UiRect{}};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const UiPlacement local = Local(**it, placement.rect);
    placement.matrix = placement.matrix * local.matrix;
    placement.rect = local.rect;
  }
  return placement;
}

float UiLayout::ScaleOf(const Node& node) {
  const Canvas* canvas = Canvas::Of(&node);
  return canvas ? canvas->ScaleFactor() : 1.0f;
}

bool UiLayout::IsDegenerate(const Affine& m) { return std::fabs(m.Determinant()) < 1e-12f; }

// Brings the point back into the node's units instead of moving the rectangle, so the test also
// holds for a turned node. A degenerate matrix has no usable inverse and hits nothing.
bool UiLayout::Contains(const Affine& toScreen, const UiRect& rect, Vec2 screenPoint) {
  if (IsDegenerate(toScreen)) return false;
  const Vec3 local = toScreen.Inverse().Apply({screenPoint.x, screenPoint.y, 0});
  return rect.Contains(local.XY());
}

Vec2 RectTransform::AnchoredPosition() const {
  const Node* node = GetNode();
  return node ? node->LocalPosition().XY() : Vec2{};
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  if (Node* node = GetNode()) {
    // Depth is carried over, as the anchored position covers x and y only.
    const Vec3 p = node->LocalPosition();
    node->SetLocalPosition({position.x, position.y, p.z});
  }
}

UiRect RectTransform::Rect() const {
  const Node* node = GetNode();
  return node ? UiLayout::InCanvas(*node).rect : UiRect{};
}

// Reverses the size formula of UiLayout::Local: for anchors 0 and 1 in a parent 400 wide, a size
// of 380 stores a sizeDelta of -20. Without a parent the rectangle is zero and sizeDelta becomes
// the size itself.
void RectTransform::SetSize(Vec2 size) {
  const Node* node = GetNode();
  UiRect parentRect;
  if (node && node->Parent()) {
    if (const Canvas* c = node->Parent()->GetComponent<Canvas>())
      parentRect = c->Rect();
    else
      parentRect = UiLayout::InCanvas(*node->Parent()).rect;
  }
  sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * parentRect.width,
               size.y - (anchorMax.y - anchorMin.y) * parentRect.height};
}

Affine RectTransform::CanvasMatrix() const {
  const Node* node = GetNode();
  return node ? UiLayout::InCanvas(*node).matrix : Affine{};
}

Affine RectTransform::ScreenMatrix() const {
  const Node* node = GetNode();
  if (!node) return {};
  // The scale goes on the left because it acts on canvas units, after the node's matrix has
  // produced them.
  return Scaling(UiLayout::ScaleOf(*node)) * UiLayout::InCanvas(*node).matrix;
}

UiRect RectTransform::CanvasRect() const {
  const Node* node = GetNode();
  if (!node) return {};
  const UiPlacement p = UiLayout::InCanvas(*node);
  // Starts inside out so the first corner replaces all four bounds. Every corner is needed, since
  // under rotation any of them may be the outermost.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 c : {p.rect.Min(), Vec2{p.rect.x, p.rect.YMax()}, Vec2{p.rect.XMax(), p.rect.YMax()},
                 Vec2{p.rect.XMax(), p.rect.y}}) {
    const Vec3 q = p.matrix.Apply({c.x, c.y, 0});
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

std::array<Vec2, 4> RectTransform::ScreenCorners() const {
  const Node* node = GetNode();
  if (!node) return {};
  const UiPlacement p = UiLayout::InCanvas(*node);
  const Affine m = Scaling(UiLayout::ScaleOf(*node)) * p.matrix;
  const UiRect& r = p.rect;
  std::array<Vec2, 4> out{Vec2{r.x, r.y}, Vec2{r.x, r.YMax()}, Vec2{r.XMax(), r.YMax()},
                          Vec2{r.XMax(), r.y}};
  for (Vec2& c : out) c = m.Apply({c.x, c.y, 0}).XY();
  return out;
}

Vec2 RectTransform::ScreenCenter() const {
  const auto c = ScreenCorners();
  // Corners 0 and 2 are opposite, and an affine map keeps their midpoint at the centre even when
  // the node is turned.
  return (c[0] + c[2]) * 0.5f;
}

bool RectTransform::Contains(Vec2 screenPoint) const {
  const Node* node = GetNode();
  if (!node) return false;
  const UiPlacement p = UiLayout::InCanvas(*node);
  return UiLayout::Contains(Scaling(UiLayout::ScaleOf(*node)) * p.matrix, p.rect, screenPoint);
}

Canvas* RectTransform::GetCanvas() const { return Canvas::Of(GetNode()); }

SPINSIGHT_REGISTER_KIND(RectTransform) {
  kind.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
