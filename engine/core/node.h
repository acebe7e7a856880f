#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Scene;

// A node of the scene graph: name, activity, parent and ordered children, layer, transform
// and components. Nodes own their children and components. Angles are degrees about Z,
// counter-clockwise; X and Y Euler angles are kept but do not take part in the 2D transform.
class Node {
 public:
  explicit Node(std::string name = "Node");
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node();

  [[nodiscard]] const std::string& Name() const noexcept { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& Layer() const noexcept { return layer_; }
  void SetLayer(std::string layer) { layer_ = std::move(layer); }

  // --- activity
  [[nodiscard]] bool ActiveSelf() const noexcept { return activeSelf_; }
  [[nodiscard]] bool ActiveInHierarchy() const noexcept;
  void SetActive(bool active);

  // --- hierarchy
  [[nodiscard]] Node* Parent() const noexcept { return parent_; }
  [[nodiscard]] std::size_t ChildCount() const noexcept { return children_.size(); }
  [[nodiscard]] Node* Child(std::size_t index) const { return children_.at(index).get(); }
  [[nodiscard]] std::vector<Node*> Children() const;
  // Appends an unparented node as the last child, keeping its local transform.
  Node* AddChild(std::unique_ptr<Node> child);
  Node* CreateChild(std::string name);
  // Moves this node under `parent` as its last child; keepWorld keeps the world placement.
  void SetParent(Node* parent, bool keepWorld = true);
  [[nodiscard]] int SiblingIndex() const noexcept;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  // Finds a descendant by a relative path of names ("Board/Title"); "" is this node.
  [[nodiscard]] Node* Find(std::string_view path) const;
  // Names from the scene root down to this node, joined by '/'.
  [[nodiscard]] std::string Path() const;
  [[nodiscard]] bool IsAncestorOf(const Node* other) const noexcept;
  [[nodiscard]] Scene* GetScene() const noexcept { return scene_; }

  // --- local transform
  [[nodiscard]] Vec3 LocalPosition() const noexcept { return localPosition_; }
  void SetLocalPosition(Vec3 p) noexcept {
    localPosition_ = p;
    ++version_;
  }
  [[nodiscard]] Vec3 LocalEulerAngles() const noexcept { return localEuler_; }
  void SetLocalEulerAngles(Vec3 e) noexcept {
    localEuler_ = e;
    ++version_;
  }
  [[nodiscard]] Vec3 LocalScale() const noexcept { return localScale_; }
  void SetLocalScale(Vec3 s) noexcept {
    localScale_ = s;
    ++version_;
  }
  // Grows with every change of the local transform, the parent or the active flag. When the
  // node and each ancestor still have the versions seen earlier, its world transform and its
  // activity are unchanged too, which is cheaper to check than the transforms themselves.
  [[nodiscard]] std::uint64_t Version() const noexcept { return version_; }

  // --- world transform
  [[nodiscard]] Affine LocalMatrix() const;
  [[nodiscard]] Affine WorldMatrix() const;
  [[nodiscard]] Vec3 Position() const;
  void SetPosition(Vec3 world);
  // World Euler angles; z in (-180, 180].
  [[nodiscard]] Vec3 EulerAngles() const;
  void SetEulerAngles(Vec3 world);
  [[nodiscard]] Vec3 LossyScale() const;
  // The node's x axis in world space, normalised.
  [[nodiscard]] Vec2 Right() const;
  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
  [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const {
    return WorldMatrix().Inverse().Apply(world);
  }

  // --- components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& Components() const noexcept {
    return components_;
  }
  // `component` as a T, or null. A registered kind is told by its tag (look-ups run many
  // times a frame); anything else, an interface among them, by a cast.
  template <class T>
  [[nodiscard]] static T* As(Component* component) noexcept {
    using K = std::remove_cv_t<T>;
    if constexpr (requires { typename K::KindSelf; }) {
      if constexpr (std::is_same_v<typename K::KindSelf, K>)
        return component->HasKindTag(K::KindTagOf()) ? static_cast<T*>(component) : nullptr;
      else
        return dynamic_cast<T*>(component);
    } else {
      return dynamic_cast<T*>(component);
    }
  }
  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
  }
  // This node and its descendants in tree order (depth first, parent before children);
  // inactive nodes and their subtrees are skipped unless includeInactive.
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive, true);
    return out;
  }
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (includeInactive || child->activeSelf_)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // This node, then each ancestor in turn.
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  // Removes one component at the end of the frame (or now, outside a scene).
  void DestroyComponent(Component* component);

  // --- destruction
  // Marks this node and its subtree for destruction at the end of the frame; outside a scene
  // the caller owns the node and nothing happens until it is deleted.
  void Destroy();
  [[nodiscard]] bool IsDestroyPending() const noexcept;

 private:
  friend class Scene;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool isTop) const {
    if (!includeInactive && (isTop ? !ActiveInHierarchy() : !activeSelf_)) return;
    for (const auto& c : components_)
      if (auto* t = As<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive, false);
  }
  std::unique_ptr<Node> DetachFromParent();
  void SetSceneRecursive(Scene* scene);
  void OnHierarchyActivityChanged(bool wasActive);

  std::string name_;
  std::string layer_ = "Default";
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  Vec3 localEuler_{};
  Vec3 localScale_{1, 1, 1};
  std::uint64_t version_ = 0;
  // LocalMatrix as of localMatrixVersion_: world matrices are asked for far more often than
  // nodes move.
  mutable Affine localMatrix_{};
  mutable std::uint64_t localMatrixVersion_ = ~std::uint64_t{0};
};

}  // namespace engine
