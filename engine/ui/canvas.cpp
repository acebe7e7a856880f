/*
 * Lays out and draws the UI tree below a canvas node, and lists a scene's active canvases in tree
 * order. Walk() carries a frame of transform, rectangle, opacity and clip from parent to child,
 * and ForEachElement() builds on it to visit the drawable components. Draw() makes two such
 * passes: one finds the last element that covers the whole screen, the other draws from there on.
 * Both must visit elements in the same order, since they are matched by a running index.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"

namespace engine {

namespace {

// The canvases whose Created hook ran, on this thread's worlds.
std::vector<Canvas*>& LiveCanvases() {
  // Each thread has its own list, so a canvas must be created and destroyed on the same thread to
  // be found and removed.
  static thread_local std::vector<Canvas*> canvases;
  return canvases;
}

// Child indices from the root down to `node`: ordering these orders nodes as a depth-first
// walk meets them.
std::vector<int> TreeIndex(const Node* node) {
  std::vector<int> index;
  // The root has no parent and adds nothing. A node at sibling index 1 under a node at sibling
  // index 0 gives {0, 1}, which sorts after its parent {0} and before {1}.
  for (const Node* n = node; n->Parent(); n = n->Parent()) index.push_back(n->SiblingIndex());
  std::reverse(index.begin(), index.end());
  return index;
}

// Several enabled groups on one node multiply, so 0.5 and 0.5 give 0.25; a node without any gives
// 1.
float OwnGroupAlpha(const Node& node) {
  float a = 1;
  for (const CanvasGroup* g : node.GetComponents<CanvasGroup>())
    if (g->enabled) a *= g->alpha;
  return a;
}

// All four corners are transformed because under rotation any of them can be the outermost. The
// result is the upright box around them, which is larger than a rotated rectangle itself.
PixelRect ScreenBounds(const Affine& toScreen, const UiRect& r) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 c : {r.Min(), Vec2{r.x, r.YMax()}, Vec2{r.XMax(), r.YMax()}, Vec2{r.XMax(), r.y}}) {
    const Vec3 q = toScreen.Apply({c.x, c.y, 0});
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not meet give zero size, not a negative one: spans 0 to 10 and 20 to 30 yield
// x0 = 20, x1 = 10 and a width of 0.
PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool HasMask(const Node& node) {
  const auto* mask = node.GetComponent<RectMask>();
  return mask && mask->enabled;
}

// A node without an enabled mask passes on the clip it inherited. A masked one can only narrow it,
// so nested masks never show more than the outer one allows.
std::optional<PixelRect> ClipFor(const Node& node, const Affine& toScreen, const UiRect& rect,
                                 const std::optional<PixelRect>& outer) {
  if (!HasMask(node)) return outer;
  const PixelRect own = ScreenBounds(toScreen, rect);
  return outer ? Intersect(*outer, own) : own;
}

}  // namespace

Vec2 Canvas::ScreenSize() const {
  if (screenSizeOverride_) return *screenSizeOverride_;
  const Renderer& r = *Context().renderer;
  return {static_cast<float>(r.ScreenWidth()), static_cast<float>(r.ScreenHeight())};
}

float Canvas::ScaleFactor() const {
  const Node* node = GetNode();
  const auto* scaler = node ? node->GetComponent<CanvasScaler>() : nullptr;
  if (!scaler || !scaler->enabled) return 1;
  const float s = scaler->ScaleFor(ScreenSize());
  // Rect() and ScreenToCanvas() divide by this factor, so zero, negative, infinite or NaN results
  // fall back to 1.
  return std::isfinite(s) && s > 0 ? s : 1.0f;
}

UiRect Canvas::Rect() const {
  const Vec2 screen = ScreenSize();
  const float s = ScaleFactor();
  // A screen 1920 pixels wide at scale 2 is 960 canvas units wide.
  return {0, 0, screen.x / s, screen.y / s};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return screen * (1.0f / ScaleFactor()); }
Vec2 Canvas::CanvasToScreen(Vec2 canvas) const { return canvas * ScaleFactor(); }

Canvas* Canvas::Of(const Node* node) {
  for (const Node* n = node; n; n = n->Parent())
    if (auto* c = n->GetComponent<Canvas>()) return c;
  return nullptr;
}

void Canvas::Walk(const NodeVisitor& enter,
                  const std::function<void(Node&, const UiNodeFrame&)>& leave) const {
  Node* node = GetNode();
  if (!node) return;
  const float s = ScaleFactor();
  const Affine toScreen{s, 0, 0, s, 0, 0, 0};
  const UiRect rect = Rect();
  // The canvas node gets its frame here instead of from UiLayout: it fills the screen, and its own
  // opacity groups and mask already apply.
  WalkNode(*node, {toScreen, rect, OwnGroupAlpha(*node), ClipFor(*node, toScreen, rect, {})},
           enter, leave);
}

void Canvas::WalkNode(Node& node, const UiNodeFrame& frame, const NodeVisitor& enter,
                      const std::function<void(Node&, const UiNodeFrame&)>& leave) const {
  // Refusing a node skips its children and its leave call too, so enter must not do anything that
  // leave has to undo before returning false.
  if (!enter(node, frame)) return;
  for (std::size_t i = 0; i < node.ChildCount(); ++i) {
    Node& child = *node.Child(i);
    // A child with its own Canvas is left out with its whole subtree; ActiveIn() lists that canvas
    // separately.
    if (!child.ActiveSelf() || child.IsDestroyPending() || child.GetComponent<Canvas>()) continue;
    const UiPlacement local = UiLayout::Local(child, frame.rect);
    // The local matrix goes on the right, so a point is placed within the parent first and then
    // taken to the screen.
    const Affine toScreen = frame.toScreen * local.matrix;
    WalkNode(child,
             {toScreen, local.rect, frame.alpha * OwnGroupAlpha(child),
              ClipFor(child, toScreen, local.rect, frame.clip)},
             enter, leave);
  }
  if (leave) leave(node, frame);
}

void Canvas::ForEachElement(Renderer& renderer, bool isClipping,
                            const std::function<void(CanvasElement&, const UiDrawContext&)>& visit) const {
  const float scale = ScaleFactor();
  Walk(
      [&](Node& node, const UiNodeFrame& frame) {
        // Opacity multiplies down the tree, so nothing below a fully transparent node could show.
        // Returning before the push keeps the clip stack balanced.
        if (frame.alpha <= 0) return false;
        // The clip is certain to hold a value here, because ClipFor() returns one for every node
        // with an enabled mask.
        if (isClipping && HasMask(node)) renderer.PushClipRect(*frame.clip);
        const UiDrawContext draw{renderer, frame.toScreen, frame.rect, frame.alpha, scale, frame.clip.has_value()};
        for (const auto& c : node.Components()) {
          if (c->IsDestroyed() || !c->enabled) continue;
          if (auto* element = dynamic_cast<CanvasElement*>(c.get())) visit(*element, draw);
        }
        return true;
      },
      [&](Node& node, const UiNodeFrame&) {
        // The mask is tested again to pair with the push on entry, so visitors must not add,
        // remove or toggle masks during the walk.
        if (isClipping && HasMask(node)) renderer.PopClipRect();
      });
}

int Canvas::LastCover(Renderer& renderer) const {
  const RowSpan all{0, renderer.ScreenHeight()};
  int index = 0, cover = -1;
  ForEachElement(renderer, false, [&](CanvasElement& element, const UiDrawContext& draw) {
    // A clipped element cannot count as a cover, since its mask may hide part of the rows it
    // claims. Later covers replace earlier ones, and -1 means none was found.
    if (!draw.isClipped && element.OpaqueRows(draw) == all) cover = index;
    // Counts every visited element, clipped or not, to stay in step with the index in Draw().
    ++index;
  });
  return cover;
}

void Canvas::AddOpaqueRows(const RenderContext& context, std::vector<RowSpan>& rows) const {
  ForEachElement(context.renderer, false, [&](CanvasElement& element, const UiDrawContext& draw) {
    if (draw.isClipped) return;
    const RowSpan crossed = element.OpaqueRows(draw);
    if (!crossed.IsEmpty()) rows.push_back(crossed);
  });
}

void Canvas::Draw(RenderContext& context) {
  const int cover = LastCover(context.renderer);
  int index = 0;
  ForEachElement(context.renderer, true, [&](CanvasElement& element, const UiDrawContext& draw) {
    // With a cover at index 3, elements 0 to 2 are hidden and skipped, and drawing starts with the
    // cover itself. With -1 everything is drawn.
    if (index++ >= cover) element.DrawInCanvas(draw);
  });
}

std::vector<Canvas*> Canvas::ActiveIn(const Scene& scene) {
  std::vector<std::pair<std::vector<int>, Canvas*>> found;
  for (Canvas* c : LiveCanvases())
    if (c->GetScene() == &scene && !c->IsDestroyed() && c->IsActiveAndEnabled())
      found.emplace_back(TreeIndex(c->GetNode()), c);
  // Canvases on one node keep the order of its components.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<Canvas*> canvases;
  canvases.reserve(found.size());
  for (const auto& [index, c] : found) canvases.push_back(c);
  return canvases;
}

// Takes the pointer out of the list so that ActiveIn() never follows one to a destroyed canvas.
void Canvas::OnDestroyed() { std::erase(LiveCanvases(), this); }

void Canvas::Created() {
  LiveCanvases().push_back(this);
  Scene* scene = GetScene();
  // An EventSystem is added to this node only when the scene has none yet, so further canvases
  // share the first one.
  if (scene && !EventSystem::For(scene)) GetNode()->AddComponent<EventSystem>();
}

SPINSIGHT_REGISTER_KIND(Canvas) { kind.Field("sortingOrder", &Canvas::sortingOrder); }

}  // namespace engine
