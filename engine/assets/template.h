#pragma once
// A template is an authored node tree in JSON (see docs/templates.md):
//
//   {"name": "Board", "active": true, "layer": "UI",
//    "position": [x, y, z], "rotation": z | [x, y, z], "scale": s | [x, y] | [x, y, z],
//    "components": [{"kind": "SpriteRenderer", "sprite": "sprites/star", "color": "#FFCC00"}],
//    "children": [ ...nodes... ]}
//
// A node may instead nest another template and override its root's name, active, layer,
// position, rotation or scale, and add components and children:
//   {"template": "Popups/Settings", "name": "Settings", "active": false}
//
// References inside a template are paths from its root: "" or "." is the root,
// "Spin1/Holder" a descendant. A component reference is "Path" (the first component of the
// field's kind on that node, derived kinds included) or "Path#N" (the match at index N, from
// 0). Assets are paths under data/. Everything is checked when the template is parsed, so
// instantiating a parsed template cannot fail.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/math.h"

namespace engine {

class Node;

struct ComponentSpec {
  const KindInfo* kind = nullptr;
  int scopeBase = 0;  // index of the root of the template that authored these fields
  std::vector<FieldApplier> listFields;
};

// One node of the flattened tree; nodes are in depth-first order, parents first.
struct NodeSpec {
  std::string name = "Node";
  std::string layer = "Default";
  int parent = -1;
  bool isActive = true;
  Vec3 position{};
  Vec3 euler{};
  Vec3 scale{1, 1, 1};
  std::vector<ComponentSpec> listComponents;
  std::vector<int> listChildren;
};

class Template {
 public:
  Template(std::string file, std::vector<NodeSpec> nodes)
      : file_(std::move(file)), listNodes_(std::move(nodes)) {}

  // The file (relative to the data root) or label it was parsed from.
  [[nodiscard]] const std::string& File() const noexcept { return file_; }
  [[nodiscard]] const std::vector<NodeSpec>& Nodes() const noexcept { return listNodes_; }
  [[nodiscard]] std::size_t NodeCount() const noexcept { return listNodes_.size(); }
  [[nodiscard]] const std::string& RootName() const { return listNodes_.front().name; }

 private:
  std::string file_;
  std::vector<NodeSpec> listNodes_;
};

// Builds a detached instance: nodes, components, then every field. Nothing is attached, so
// no hook has run yet.
[[nodiscard]] std::unique_ptr<Node> Build(const Template& tpl);
// Builds an instance and appends it to `parent` (keeping the template's local placement);
// the created hooks of its active components run then, if the parent is in an active scene.
// Returns the new root, or null without a parent.
Node* Instantiate(const Template& tpl, Node* parent);

}  // namespace engine
