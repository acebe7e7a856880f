#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/node.h"

namespace engine {

class TaskScheduler;
class TweenManager;

// Owns the node tree of one running scene, its timed tasks and its tweens, and drives the
// component hooks. A frame is: input (by the caller) -> Update() [before-first-frame hooks,
// every-frame hooks in creation order, timed tasks, tweens] -> rendering (by the caller) ->
// EndFrame() [deferred destruction].
class Scene {
 public:
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  [[nodiscard]] Node* Root() const noexcept { return root_.get(); }
  [[nodiscard]] EngineContext& Context() const noexcept { return context_; }
  [[nodiscard]] TaskScheduler& Tasks() const noexcept { return *tasks_; }
  [[nodiscard]] TweenManager& Tweens() const noexcept { return *tweens_; }

  // Runs the component hooks, timed tasks and tweens of one frame.
  void Update();
  // Destroys what was marked for destruction during the frame.
  void EndFrame();
  // Delivers the paused/resumed hook to every created component.
  void SetPaused(bool paused);

  // Components whose Created() ran, in creation order (destroyed ones removed at EndFrame).
  [[nodiscard]] std::size_t LiveComponentCount() const noexcept;
  // Finds a node by its path from the root ("Canvas/MainMenu"); "" is the root.
  [[nodiscard]] Node* Find(std::string_view path) const { return root_->Find(path); }
  // Every component of a kind in the active tree, in tree order.
  template <class T>
  [[nodiscard]] std::vector<T*> FindAll(bool includeInactive = false) const {
    return root_->GetComponentsInChildren<T>(includeInactive);
  }

 private:
  friend class Node;
  friend class World;  // the one maker of scenes: it fills every service of the context
  explicit Scene(EngineContext& context);
  // Hooks from Node.
  void OnNodeEnteredActive(Node* node);
  void OnNodeLeftActive(Node* node);
  void OnComponentAdded(Component* component);
  void MarkForDestroy(Node* node);
  void MarkForDestroy(Component* component);
  void CreateComponent(Component* component);
  void DestroyNow(Node* node);
  void ReleaseComponent(Component* component);

  EngineContext& context_;
  std::unique_ptr<Node> root_;
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<TweenManager> tweens_;
  std::vector<Component*> live_;  // creation order; nulls are compacted in EndFrame
  std::vector<Node*> pendingNodes_;
  std::vector<Component*> pendingComponents_;
  bool inUpdate_ = false;
};

}  // namespace engine
