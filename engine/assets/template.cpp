/*
 * Turns a parsed template into live nodes in two passes over its flat list. The first creates
 * nodes with their placement and components and links them; the second runs the field appliers.
 * Parents precede children in the list, so a parent's pointer is ready when a child needs it. The
 * tree stays detached until Instantiate adds the finished root.
 */
#include "engine/assets/template.h"

#include "engine/assets/decode_context.h"
#include "engine/core/node.h"

namespace engine {

std::unique_ptr<Node> Build(const Template& tpl) {
  const auto& listNodes = tpl.Nodes();
  if (listNodes.empty()) return nullptr;
  std::vector<Node*> nodes(listNodes.size(), nullptr);
  std::unique_ptr<Node> root;
  // Structure: every node and component exists before any field is set.
  for (std::size_t i = 0; i < listNodes.size(); ++i) {
    const NodeSpec& nodeDesc = listNodes[i];
    auto node = std::make_unique<Node>(nodeDesc.name);
    if (nodeDesc.layer != node->Layer()) node->SetLayer(nodeDesc.layer);
    node->SetActive(nodeDesc.isActive);
    node->SetLocalPosition(nodeDesc.position);
    node->SetLocalEulerAngles(nodeDesc.euler);
    node->SetLocalScale(nodeDesc.scale);
    for (const ComponentSpec& c : nodeDesc.listComponents) node->AddComponent(c.kind->create());
    // Taken before the move below; ownership passes to the tree, but the node's address stays the
    // same.
    nodes[i] = node.get();
    if (nodeDesc.parent < 0)
      root = std::move(node);
    else
      nodes[static_cast<std::size_t>(nodeDesc.parent)]->AddChild(std::move(node));
  }
  // Fields: references may point anywhere in the instance.
  InstanceContext instance(nodes);
  for (std::size_t i = 0; i < listNodes.size(); ++i) {
    const auto& comps = nodes[i]->Components();
    const auto& listSpecs = listNodes[i].listComponents;
    for (std::size_t j = 0; j < listSpecs.size(); ++j) {
      instance.SetScope(listSpecs[j].scopeBase);
      // Pairs spec j with component j, which relies on Components() keeping the order of the
      // AddComponent calls.
      Component& target = *comps[j];
      for (const FieldApplier& apply : listSpecs[j].listFields) apply(target, instance);
    }
  }
  return root;
}

Node* Instantiate(const Template& tpl, Node* parent) {
  if (!parent) return nullptr;
  auto root = Build(tpl);
  return root ? parent->AddChild(std::move(root)) : nullptr;
}

}  // namespace engine
