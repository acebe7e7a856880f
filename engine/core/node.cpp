/*
 * Keeps the node tree consistent while nodes are moved, switched on and off, and given components.
 * World placement is computed on demand by multiplying cached local matrices up the parent chain,
 * and the world setters convert back through the parent's inverse. A change of activity or scene
 * is reported to the Scene once the tree's links and flags are updated, because the Scene may run
 * component hooks at once. Inside a scene, removal is only queued there; outside one, a component
 * is deleted immediately.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace engine {

Scene* Component::GetScene() const noexcept { return node_ ? node_->GetScene() : nullptr; }

EngineContext& Component::Context() const {
  Scene* s = GetScene();
  // A component with no node, or on a node outside a scene, gets the shared fallback context, so
  // callers always receive a reference.
  return s ? s->Context() : NullContext();
}

bool Component::IsActiveAndEnabled() const noexcept {
  return enabled && !destroyed_ && node_ && node_->ActiveInHierarchy();
}

std::weak_ptr<const void> Component::Liveness() const {
  // The token is made on the first request and shared by later ones. Callers get a weak pointer,
  // which can tell them the component is gone without keeping anything alive.
  if (!liveness_) liveness_ = std::make_shared<char>(0);
  return liveness_;
}

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // Children first, then our own components, so destructors can still see their parents.
  children_.clear();
  components_.clear();
}

bool Node::ActiveInHierarchy() const noexcept {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->activeSelf_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (active == activeSelf_) return;
  // Must be read before the flag changes. Under an inactive ancestor the answer is false both
  // before and after, and the scene is then not told.
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  ++version_;
  OnHierarchyActivityChanged(was);
}

void Node::OnHierarchyActivityChanged(bool wasActive) {
  const bool now = ActiveInHierarchy();
  if (!scene_ || now == wasActive) return;
  if (now)
    scene_->OnNodeEnteredActive(this);
  else
    scene_->OnNodeLeftActive(this);
}

std::vector<Node*> Node::Children() const {
  std::vector<Node*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  const bool was = raw->ActiveInHierarchy();  // parentless: its own flag
  raw->parent_ = this;
  // The new parent changes the world transform even though the local one is untouched, so version
  // watchers must see a change.
  ++raw->version_;
  children_.push_back(std::move(child));
  if (scene_ != raw->scene_) {
    // The whole subtree needs its scene pointer before the scene is notified, since the Created
    // hooks run from that call may ask for it.
    raw->SetSceneRecursive(scene_);
    if (scene_ && raw->ActiveInHierarchy()) scene_->OnNodeEnteredActive(raw);
  } else {
    raw->OnHierarchyActivityChanged(was);
  }
  return raw;
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

std::unique_ptr<Node> Node::DetachFromParent() {
  if (!parent_) return nullptr;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::unique_ptr<Node>& p) { return p.get() == this; });
  // Ownership leaves the slot first, so the erase below removes an empty pointer and not this
  // node. The scene pointer is left for the caller to update.
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  ++version_;
  return self;
}

void Node::SetParent(Node* parent, bool keepWorld) {
  // Moving a node under itself or a descendant would make a cycle, so it is ignored. Naming the
  // current parent only moves the node to the end of its siblings.
  if (!parent || parent == parent_ || parent == this || IsAncestorOf(parent)) {
    if (parent && parent == parent_) SetAsLastSibling();
    return;
  }
  // World values have to be captured while the old parent is still attached.
  const Vec3 pos = Position();
  const Vec3 rot = EulerAngles();
  const Vec3 scale = LossyScale();
  const bool was = ActiveInHierarchy();
  Scene* oldScene = scene_;
  std::unique_ptr<Node> self = DetachFromParent();
  if (!self) return;  // a root cannot be moved
  parent_ = parent;
  ++version_;
  parent->children_.push_back(std::move(self));
  if (keepWorld) {
    // These setters convert through parent_, so they must run after it points to the new parent.
    SetPosition(pos);
    SetEulerAngles(rot);
    // World scale is divided by the parent's, axis by axis: 6 under a parent of 2 becomes a local
    // 3. Where the parent's scale is zero the world value is used unchanged, and local z is kept.
    const Vec3 ps = parent->LossyScale();
    SetLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                   localScale_.z});
  }
  if (oldScene != parent->scene_) {
    SetSceneRecursive(parent->scene_);
    if (scene_ && ActiveInHierarchy()) scene_->OnNodeEnteredActive(this);
  } else {
    OnHierarchyActivityChanged(was);
  }
}

int Node::SiblingIndex() const noexcept {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  const int from = SiblingIndex();
  const int last = static_cast<int>(s.size()) - 1;
  // The target is the index after the move. In A, B, C, moving A to 2 first leaves B, C and then
  // inserts at 2, giving B, C, A.
  const int to = std::clamp(index, 0, last);
  if (from == to) return;
  auto moved = std::move(s[static_cast<std::size_t>(from)]);
  s.erase(s.begin() + from);
  s.insert(s.begin() + to, std::move(moved));
}

// The oversized index is clamped to the last position.
void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts and "." stay on the current node, so "A//B" finds the same node as "A/B".
    if (part.empty() || part == ".") continue;
    const Node* next = nullptr;
    // Among children of the same name the first wins, and the search does not go back to try the
    // others.
    for (const auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Node*>(cur);
}

std::string Node::Path() const {
  std::vector<const Node*> chain;
  // The node without a parent is left out, so the root's own path is empty and the result can be
  // passed to Find on the root.
  for (const Node* n = this; n && n->parent_; n = n->parent_) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->name_;
  }
  return out;
}

bool Node::IsAncestorOf(const Node* other) const noexcept {
  for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_)
    if (n == this) return true;
  return false;
}

Affine Node::LocalMatrix() const {
  // The cached version starts at the largest 64-bit value while version_ starts at 0, so the first
  // call builds the matrix.
  if (localMatrixVersion_ != version_) {
    localMatrix_ = Affine::FromTRS(localPosition_, localEuler_.z, {localScale_.x, localScale_.y});
    localMatrixVersion_ = version_;
  }
  return localMatrix_;
}

Affine Node::WorldMatrix() const {
  Affine m = LocalMatrix();
  // Each ancestor multiplies from the left, so the node's own transform applies first and the
  // root's last.
  for (const Node* n = parent_; n; n = n->parent_) m = n->LocalMatrix() * m;
  return m;
}

Vec3 Node::Position() const { return WorldMatrix().Apply({0, 0, 0}); }

void Node::SetPosition(Vec3 world) {
  SetLocalPosition(parent_ ? parent_->WorldMatrix().Inverse().Apply(world) : world);
}

Vec3 Node::EulerAngles() const {
  const float parentZ = parent_ ? parent_->WorldMatrix().RotationDeg() : 0.0f;
  // A mirrored parent reverses the sense of rotation: under a parent scaled (-1, 1) and not
  // rotated, a local 30 degrees appears as -30.
  const bool mirrored = parent_ && parent_->WorldMatrix().Determinant() < 0;
  const float z = mirrored ? parentZ - localEuler_.z : parentZ + localEuler_.z;
  return {localEuler_.x, localEuler_.y, NormalizeAngle(z)};
}

void Node::SetEulerAngles(Vec3 world) {
  if (!parent_) {
    SetLocalEulerAngles(world);
    return;
  }
  const Affine p = parent_->WorldMatrix();
  const float parentZ = p.RotationDeg();
  // Solves the relation in EulerAngles for the local angle; both must keep the same mirrored case
  // for a set value to read back.
  const float z = p.Determinant() < 0 ? parentZ - world.z : world.z - parentZ;
  SetLocalEulerAngles({world.x, world.y, NormalizeAngle(z)});
}

Vec3 Node::LossyScale() const {
  const Vec2 s = WorldMatrix().Scale();
  float z = localScale_.z;
  for (const Node* n = parent_; n; n = n->parent_) z *= n->localScale_.z;
  return {s.x, s.y, z};
}

Vec2 Node::Right() const {
  const Affine m = WorldMatrix();
  // Taken from the decomposed angle and not from the x column, so a negative x scale does not turn
  // the direction round.
  const float r = m.RotationDeg() * kDegToRad;
  return {std::cos(r), std::sin(r)};
}

Component* Node::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->node_ = this;
  components_.push_back(std::move(component));
  // The component is owned and linked by now because its Created hook can run inside this call.
  if (scene_) scene_->OnComponentAdded(raw);
  return raw;
}

void Node::DestroyComponent(Component* component) {
  if (!component || component->node_ != this) return;
  // Deletion waits for EndFrame, so a component can ask for its own removal from within one of its
  // hooks.
  if (scene_) {
    scene_->MarkForDestroy(component);
    return;
  }
  std::erase_if(components_, [component](const auto& c) { return c.get() == component; });
}

void Node::Destroy() {
  // The scene root has no parent and is therefore never queued.
  if (scene_ && parent_) scene_->MarkForDestroy(this);
}

bool Node::IsDestroyPending() const noexcept {
  for (const Node* n = this; n; n = n->parent_)
    if (n->destroyPending_) return true;
  return false;
}

void Node::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

}  // namespace engine
