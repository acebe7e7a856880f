#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

namespace engine {

// One per registered kind (SPINSIGHT_KIND): a look-up by kind compares addresses instead of
// asking the runtime for a cast, which compares type names.
struct KindTag {};

class Node;
class Scene;
struct EngineContext;

// Base of everything attached to a node. The hooks run in this order for one component:
//   Created()     once, right after the node and all its fields exist, the first time the
//                 component's node is active in a scene (a node that starts inactive gets it
//                 when it first becomes active);
//   Start()       once, before the component's first Update;
//   Update()      every frame while the node is active in its hierarchy and `enabled` is set,
//                 in creation order across the scene;
//   OnPause(p)    when the app is paused (true) or resumed (false), for created components;
//   OnDestroyed() once, when the node (or the component) is destroyed, if Created() ran.
// Timed tasks owned by a component end when its node is destroyed or deactivated.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  [[nodiscard]] Node* GetNode() const noexcept { return node_; }
  [[nodiscard]] Scene* GetScene() const noexcept;
  // The engine services of this component's scene (off-scene: null objects); never null.
  [[nodiscard]] EngineContext& Context() const;

  // The registered kind name, e.g. "RotateObject"; empty for unregistered kinds.
  [[nodiscard]] virtual std::string_view KindName() const { return {}; }
  // Whether this component is of the kind `tag` names or derives from it.
  [[nodiscard]] virtual bool HasKindTag(const KindTag* /*tag*/) const noexcept { return false; }

  [[nodiscard]] bool IsCreated() const noexcept { return created_; }
  [[nodiscard]] bool IsStarted() const noexcept { return started_; }
  [[nodiscard]] bool IsDestroyed() const noexcept { return destroyed_; }
  // True when the node is active in its hierarchy and the component is enabled.
  [[nodiscard]] bool IsActiveAndEnabled() const noexcept;
  // Expires when this component is freed, so a holder of a plain pointer to it (a bound
  // handler, a deferred call) can tell whether it may still use the pointer.
  [[nodiscard]] std::weak_ptr<const void> Liveness() const;

  bool enabled = true;

 protected:
  virtual void Created() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnDestroyed() {}

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  mutable std::shared_ptr<const void> liveness_;  // made on the first Liveness() call
  std::size_t liveIndex_ = 0;  // place in the scene's creation-order list, once created
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
