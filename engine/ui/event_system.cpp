/*
 * Turns pointer samples into press, click and drag calls on UI components. Update feeds
 * ProcessPointer, which runs Press, Move and Release in that order: Press picks the targets from a
 * hit test, and the later steps reuse them until Release clears them. A handler may destroy nodes
 * while a press lasts, so the later steps look the stored pointers up in the scene tree before
 * calling through them.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

// Kept in order of creation: Created appends and OnDestroyed erases, so the front one is the
// oldest still alive.
std::vector<EventSystem*>& LiveSystems() {
  static thread_local std::vector<EventSystem*> systems;  // per world's thread
  return systems;
}

// Looks at this node's groups alone. The hit test walks from the top down and skips the children
// of a node that fails here, so ancestors need no second look.
bool BlocksOwn(const Node& node) {
  for (const CanvasGroup* g : node.GetComponents<CanvasGroup>())
    if (g->enabled && !g->blocksRaycasts) return false;
  return true;
}

// The first handler of kind H at or above `node`, up to its canvas.
template <class H>
Component* FindHandler(Node* node) {
  for (Node* n = node; n; n = n->Parent()) {
    for (const auto& c : n->Components())
      if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return c.get();
    if (n->GetComponent<Canvas>()) break;
  }
  return nullptr;
}

// Compares addresses and touches the component only through the tree's own pointer, so `component`
// may point to something already freed. One still in the tree but marked destroyed counts as gone.
bool TreeHolds(const Node& node, const Component* component) {
  for (const auto& c : node.Components())
    if (c.get() == component) return !c->IsDestroyed();
  for (std::size_t i = 0; i < node.ChildCount(); ++i)
    if (TreeHolds(*node.Child(i), component)) return true;
  return false;
}

bool TreeHolds(const Node& node, const Node* target) {
  if (&node == target) return true;
  for (std::size_t i = 0; i < node.ChildCount(); ++i)
    if (TreeHolds(*node.Child(i), target)) return true;
  return false;
}

}  // namespace

EventSystem* EventSystem::Current() {
  const auto& systems = LiveSystems();
  return systems.empty() ? nullptr : systems.front();
}

EventSystem* EventSystem::For(const Scene* scene) {
  for (EventSystem* s : LiveSystems())
    if (s->GetScene() == scene) return s;
  return nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Scene& scene, Vec2 screenPoint) {
  std::vector<Canvas*> canvases = Canvas::ActiveIn(scene);
  // Sorted upwards and then read backwards, so that among equal orders the later canvas, drawn on
  // top, comes first: A(0), B(5), C(0) sort to A, C, B and are visited as B, C, A.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<RaycastResult> results;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    std::vector<RaycastResult> hits;  // in drawing order
    canvas->Walk([&](Node& node, const UiNodeFrame& frame) {
      if (!BlocksOwn(node)) return false;
      // A point outside the clip rules out the whole subtree, but one outside the rectangle rules
      // out only this node, since children may reach beyond their parent.
      if (frame.clip && !frame.clip->Contains(screenPoint.x, screenPoint.y)) return false;
      if (!UiLayout::Contains(frame.toScreen, frame.rect, screenPoint)) return true;
      for (Graphic* g : node.GetComponents<Graphic>())
        if (g->enabled && g->raycastTarget) hits.push_back({&node, g, canvas, screenPoint});
      return true;
    });
    results.insert(results.end(), hits.rbegin(), hits.rend());
  }
  return results;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
  const EventSystem* current = Current();
  const Scene* scene = current ? current->GetScene() : nullptr;
  return scene ? RaycastAll(*scene, screenPoint) : std::vector<RaycastResult>{};
}

bool EventSystem::IsPointerOverUI() {
  const EventSystem* current = Current();
  if (!current || !current->GetScene()) return false;
  const Input* input = current->Context().input;
  return !RaycastAll(*current->GetScene(), input->Position()).empty();
}

bool EventSystem::IsOverUIThisFrame(Vec2 screenPoint) {
  const Scene* scene = GetScene();
  if (!scene) return false;
  const Clock* clock = Context().clock;
  // Without a clock there is no frame number to remember an answer by, so each call tests afresh.
  if (!clock) return !RaycastAll(*scene, screenPoint).empty();
  const std::uint64_t frame = clock->Frame();
  if (!lastOver_.isKnown || lastOver_.frame != frame || lastOver_.point != screenPoint)
    lastOver_ = {true, frame, screenPoint, !RaycastAll(*scene, screenPoint).empty()};
  return lastOver_.isOver;
}

void EventSystem::Created() { LiveSystems().push_back(this); }

// Leaving the list lets the next oldest system of the scene take over in Update. A press in
// progress is dropped without an up or end-drag call.
void EventSystem::OnDestroyed() {
  std::erase(LiveSystems(), this);
  pressTarget_ = dragTarget_ = nullptr;
  pressedNode_ = nullptr;
}

void EventSystem::Update() {
  // A second event system in the same scene stays idle.
  if (For(GetScene()) != this) return;
  const Input* input = Context().input;
  ProcessPointer({input->GetButtonDown(), input->GetButton(), input->GetButtonUp(),
                  input->Position()});
}

// One sample can carry a whole tap: with isDown and isUp both set, all three steps run in this
// call. Move also runs on the release frame, so the last stretch of travel can still begin a drag.
void EventSystem::ProcessPointer(const PointerSample& sample) {
  if (sample.isDown) Press(sample.position);
  if (isPressed_ && (sample.isHeld || sample.isUp)) Move(sample.position);
  if (isPressed_ && sample.isUp) Release(sample.position);
}

// The tree search must come before IsActiveAndEnabled, which reads the component and needs it to
// exist.
bool EventSystem::IsLive(const Component* component) const {
  const Scene* scene = GetScene();
  return component && scene && TreeHolds(*scene->Root(), component) &&
         component->IsActiveAndEnabled();
}

bool EventSystem::IsLive(const Node* node) const {
  const Scene* scene = GetScene();
  return node && scene && TreeHolds(*scene->Root(), node);
}

// Each call uses up the movement: the delta counts from the previous event, so a second event made
// at the same position carries a zero delta.
PointerEvent EventSystem::MakeEvent(Vec2 position) {
  PointerEvent e{position, pressPosition_, position - lastPosition_,
                 IsLive(pressedNode_) ? pressedNode_ : nullptr};
  lastPosition_ = position;
  return e;
}

void EventSystem::Press(Vec2 position) {
  if (isPressed_) Release(lastPosition_);  // a press we never saw end
  const Scene* scene = GetScene();
  if (!scene) return;
  const auto hits = RaycastAll(*scene, position);
  // Only the topmost hit counts, so an element without handlers still shields those beneath it.
  // With no hit the press goes on with null targets.
  pressedNode_ = hits.empty() ? nullptr : hits.front().node;
  pressTarget_ = pressedNode_ ? FindHandler<PointerPressHandler>(pressedNode_) : nullptr;
  dragTarget_ = pressedNode_ ? FindHandler<PointerDragHandler>(pressedNode_) : nullptr;
  pressPosition_ = lastPosition_ = position;
  isPressed_ = true;
  isDragging_ = false;
  isEligibleForClick_ = true;
  if (pressTarget_)
    dynamic_cast<PointerPressHandler*>(pressTarget_)->OnPointerDown(MakeEvent(position));
}

void EventSystem::Move(Vec2 position) {
  if (!IsLive(dragTarget_)) {
    dragTarget_ = nullptr;
    isDragging_ = false;
    lastPosition_ = position;
    return;
  }
  auto* drag = dynamic_cast<PointerDragHandler*>(dragTarget_);
  if (!isDragging_) {
    // lastPosition_ stays put below the threshold, so the first drag event carries the whole way
    // from the press: with a threshold of 10, moves to 6 and then 12 pixels away give one
    // begin-drag with a delta of 12.
    if ((position - pressPosition_).Length() < dragThreshold) return;
    isDragging_ = true;
    drag->OnBeginDrag(MakeEvent(position));
    // A drag handled by another component takes the press away: its handler gets an up and no
    // click. A component that handles both keeps the press and can still be clicked after the
    // drag.
    if (pressTarget_ && pressTarget_ != dragTarget_) {
      if (IsLive(pressTarget_))
        dynamic_cast<PointerPressHandler*>(pressTarget_)->OnPointerUp(MakeEvent(position));
      pressTarget_ = nullptr;
      isEligibleForClick_ = false;
    }
    return;
  }
  if (position == lastPosition_) return;
  if (IsLive(dragTarget_)) drag->OnDrag(MakeEvent(position));
}

void EventSystem::Release(Vec2 position) {
  isPressed_ = false;
  if (pressTarget_ && IsLive(pressTarget_)) {
    auto* press = dynamic_cast<PointerPressHandler*>(pressTarget_);
    const PointerEvent e = MakeEvent(position);
    press->OnPointerUp(e);
    // OnPointerUp may have destroyed or disabled the target, hence the second check.
    if (isEligibleForClick_ && IsLive(pressTarget_)) {
      // A click needs the release to resolve to the same handler, though not to the same node:
      // pressing one child of a button and releasing over another still counts.
      const auto hits = RaycastAll(*GetScene(), position);
      Component* over = hits.empty() ? nullptr : FindHandler<PointerPressHandler>(hits.front().node);
      if (over == pressTarget_) press->OnPointerClick(e);
    }
  }
  if (isDragging_ && IsLive(dragTarget_))
    dynamic_cast<PointerDragHandler*>(dragTarget_)->OnEndDrag(MakeEvent(position));
  pressTarget_ = dragTarget_ = nullptr;
  pressedNode_ = nullptr;
  isDragging_ = false;
  isEligibleForClick_ = false;
}

SPINSIGHT_REGISTER_KIND(EventSystem) { kind.Field("dragThreshold", &EventSystem::dragThreshold); }

}  // namespace engine
