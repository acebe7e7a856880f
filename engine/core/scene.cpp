/*
 * Runs the life of components in a node tree: creation when their node becomes active, Start and
 * Update each frame, and release at the end. Live components sit in one list whose slots are set
 * to null on release, so loops already running over it stay valid, and EndFrame closes the gaps.
 * Destruction requests are queued and carried out by EndFrame, which belongs after Update and
 * outside any hook. Releasing a component also stops its tasks and tweens before its OnDestroyed
 * hook runs.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/time/clock.h"
#include "engine/time/task.h"
#include "engine/time/tween.h"

namespace engine {

namespace {
// Lists parents before their children, which is also the order in which hooks run.
void CollectSubtree(Node* node, std::vector<Node*>& out) {
  out.push_back(node);
  for (std::size_t i = 0; i < node->ChildCount(); ++i) CollectSubtree(node->Child(i), out);
}

// Releases every component of the subtree; `nodes` ends as the subtree. Destroyed hooks may
// add components or nodes, hence index loops and a repeat until the subtree is quiet, so
// that every component created meanwhile is released too.
template <class Release>
void ReleaseSubtree(Node* node, std::vector<Node*>& nodes, Release release) {
  for (bool again = true; again;) {
    again = false;
    nodes.clear();
    CollectSubtree(node, nodes);
    for (Node* n : nodes)
      for (std::size_t i = 0; i < n->Components().size(); ++i)
        if (Component* c = n->Components()[i].get(); !c->IsDestroyed()) {
          release(c);
          again = true;
        }
  }
}
}  // namespace

Scene::Scene(EngineContext& context)
    : context_(context),
      root_(std::make_unique<Node>("Scene")),
      tasks_(std::make_unique<TaskScheduler>(context.clock)),
      tweens_(std::make_unique<TweenManager>(context.clock)) {
  // The root is never added to a parent, so its scene is set here; nodes attached later take it
  // from there.
  root_->scene_ = this;
}

Scene::~Scene() {
  tasks_->CancelAll();
  tweens_->KillAll(false);
  std::vector<Node*> all;
  // Hooks run while the tree is still whole, so they can reach other nodes and components; memory
  // is freed only by the reset below.
  ReleaseSubtree(root_.get(), all, [this](Component* c) { ReleaseComponent(c); });
  // Destroyed hooks may have started tasks or tweens; none may outlive the components.
  tasks_->CancelAll();
  tweens_->KillAll(false);
  root_.reset();
}

// Created runs once per component. Switching a node off and on again finds created_ already set
// and skips it.
void Scene::OnNodeEnteredActive(Node* node) {
  // Hooks may reshape the tree, so take the list first and re-check each entry.
  std::vector<Component*> pending;
  std::vector<Node*> nodes;
  CollectSubtree(node, nodes);
  for (Node* n : nodes) {
    if (!n->ActiveInHierarchy()) continue;
    for (const auto& c : n->components_)
      if (!c->created_ && !c->destroyed_) pending.push_back(c.get());
  }
  for (Component* c : pending) {
    // A hook earlier in the list may have destroyed or deactivated this one.
    if (c->created_ || c->destroyed_ || c->node_->scene_ != this ||
        !c->node_->ActiveInHierarchy())
      continue;
    CreateComponent(c);
  }
}

// The components stay in the live list and are merely skipped by Update while inactive, but their
// tasks are cancelled and do not resume on reactivation.
void Scene::OnNodeLeftActive(Node* node) {
  std::vector<Node*> nodes;
  CollectSubtree(node, nodes);
  for (Node* n : nodes)
    for (const auto& c : n->components_) tasks_->CancelOwner(c.get());
}

void Scene::OnComponentAdded(Component* component) {
  // On an inactive node nothing happens yet; OnNodeEnteredActive creates the component later.
  if (component->node_->ActiveInHierarchy()) CreateComponent(component);
}

void Scene::CreateComponent(Component* component) {
  // The flag and list entry come before the hook, because Created may toggle activity and come
  // back here, which would otherwise create the component twice.
  component->created_ = true;
  component->liveIndex_ = live_.size();
  live_.push_back(component);
  component->Created();
}

void Scene::Update() {
  inUpdate_ = true;
  // Components created during this update are appended beyond count and wait for the next frame.
  // Indexing is required, since an append can move the list's storage.
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (c && !c->started_ && c->IsActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
  }
  // A separate pass lets every Start of this frame finish before the first Update. A component
  // enabled during this pass has not started, so it waits a frame.
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (c && c->started_ && c->IsActiveAndEnabled()) c->Update();
  }
  // Tasks and then tweens run after the components, so they see this frame's component changes.
  // Without a clock, tweens advance by zero.
  tasks_->Run();
  tweens_->Update(context_.clock ? context_.clock->DeltaTime() : 0.0f);
  inUpdate_ = false;
}

void Scene::MarkForDestroy(Node* node) {
  if (node->destroyPending_) return;
  node->destroyPending_ = true;
  pendingNodes_.push_back(node);
}

void Scene::MarkForDestroy(Component* component) {
  if (component->destroyed_) return;
  if (std::find(pendingComponents_.begin(), pendingComponents_.end(), component) ==
      pendingComponents_.end())
    pendingComponents_.push_back(component);
}

void Scene::ReleaseComponent(Component* component) {
  if (component->destroyed_) return;
  // Set before anything else so that a hook leading back here returns at once.
  component->destroyed_ = true;
  tasks_->CancelOwner(component);
  tweens_->KillComponent(component);
  // A component that was never created gets no OnDestroyed, keeping the two hooks paired.
  if (component->created_) {
    const std::size_t i = component->liveIndex_;
    if (i < live_.size() && live_[i] == component) live_[i] = nullptr;
    component->OnDestroyed();
  }
}

void Scene::DestroyNow(Node* node) {
  std::vector<Node*> nodes;
  ReleaseSubtree(node, nodes, [this](Component* c) { ReleaseComponent(c); });
  for (Node* n : nodes) {
    tweens_->KillNode(n);
    // Nodes and components of this subtree may have been queued separately; their entries must go
    // before the memory does, or EndFrame would follow dangling pointers.
    std::erase(pendingNodes_, n);
    std::erase_if(pendingComponents_, [n](Component* c) { return c->node_ == n; });
  }
  // The detached subtree is deleted when this local goes out of scope.
  auto owned = node->DetachFromParent();
}

void Scene::EndFrame() {
  // OnDestroyed hooks may queue more work, so this repeats until both queues are empty.
  while (!pendingNodes_.empty() || !pendingComponents_.empty()) {
    if (!pendingComponents_.empty()) {
      Component* c = pendingComponents_.back();
      // Removed before the release, since a hook may append to the queue and change its last
      // entry.
      pendingComponents_.pop_back();
      ReleaseComponent(c);
      std::erase_if(c->node_->components_, [c](const auto& p) { return p.get() == c; });
      continue;
    }
    // No pop is needed: DestroyNow erases the node from the queue itself.
    DestroyNow(pendingNodes_.back());
  }
  // Closes the gaps in order and renumbers: A, null, B becomes A, B, and B's index drops from 2 to
  // 1. ReleaseComponent relies on that index to clear the right slot.
  std::size_t kept = 0;
  for (Component* c : live_)
    if (c) {
      c->liveIndex_ = kept;
      live_[kept++] = c;
    }
  live_.resize(kept);
}

void Scene::SetPaused(bool paused) {
  // The fixed count leaves out components that an OnPause hook creates during the loop.
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Component* c = live_[i]) c->OnPause(paused);
}

// Slots released since the last EndFrame are still in the list as nulls, so its size would count
// too many.
std::size_t Scene::LiveComponentCount() const noexcept {
  return static_cast<std::size_t>(std::count_if(live_.begin(), live_.end(),
                                                [](Component* c) { return c != nullptr; }));
}

}  // namespace engine
