#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/node.h"

namespace engine {

struct KindInfo;
struct NodeSpec;
class Registry;
class ResourceLoader;

// What decoding a template's fields needs: the node tree parsed so far (for references), the
// resource loader (for assets), and where we are (for the error text).
class DecodeContext {
 public:
  DecodeContext(const std::vector<NodeSpec>& nodes, ResourceLoader* loader)
      : nodes_(nodes), loader_(loader) {}

  // Records a failure at the current field path; the first one wins.
  void Fail(std::string what);
  [[nodiscard]] bool Failed() const noexcept { return failed_; }
  [[nodiscard]] const std::string& ErrorField() const noexcept { return errorField_; }
  [[nodiscard]] const std::string& ErrorText() const noexcept { return error_; }

  // Extends the field path ("RotateObject" + ".listSteps" + "[2]") while alive.
  class FieldScope {
   public:
    FieldScope(DecodeContext& ctx, std::string_view part);
    ~FieldScope();
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

   private:
    DecodeContext& ctx_;
    std::size_t size_;
  };
  [[nodiscard]] const std::string& FieldPath() const noexcept { return fieldPath_; }

  // Index of the node at `path` from the template root ("" or "." is the root), or -1.
  [[nodiscard]] int ResolveNode(std::string_view path) const;
  [[nodiscard]] const NodeSpec& NodeAt(int index) const;
  [[nodiscard]] ResourceLoader* Loader() const noexcept { return loader_; }
  // The kinds, enums and records templates may name: the loader's, or none without one.
  [[nodiscard]] const Registry& Kinds() const noexcept;

 private:
  const std::vector<NodeSpec>& nodes_;
  ResourceLoader* loader_;
  std::string fieldPath_;
  std::string errorField_;
  std::string error_;
  bool failed_ = false;
};

// What applying decoded fields needs: the nodes of the instance being built.
class InstanceContext {
 public:
  explicit InstanceContext(const std::vector<Node*>& nodes) : nodes_(nodes) {}

  // `index` counts from the root of the template that authored the field; -1 is none.
  [[nodiscard]] Node* NodeAt(int index) const noexcept {
    return index < 0 ? nullptr : nodes_[static_cast<std::size_t>(scopeBase_ + index)];
  }
  [[nodiscard]] Component* ComponentAt(int node, int index) const noexcept {
    Node* n = NodeAt(node);
    return n ? n->Components()[static_cast<std::size_t>(index)].get() : nullptr;
  }
  void SetScope(int base) noexcept { scopeBase_ = base; }

 private:
  const std::vector<Node*>& nodes_;
  int scopeBase_ = 0;
};

}  // namespace engine
