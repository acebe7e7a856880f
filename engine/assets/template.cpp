#include "engine/assets/template.h"

#include "engine/assets/decode_context.h"
#include "engine/core/node.h"

namespace engine {

std::unique_ptr<Node> Build(const Template& tpl) {
  const auto& specs = tpl.Nodes();
  if (specs.empty()) return nullptr;
  std::vector<Node*> nodes(specs.size(), nullptr);
  std::unique_ptr<Node> root;
  // Structure: every node and component exists before any field is set.
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const NodeSpec& spec = specs[i];
    auto node = std::make_unique<Node>(spec.name);
    if (spec.layer != node->Layer()) node->SetLayer(spec.layer);
    node->SetActive(spec.isActive);
    node->SetLocalPosition(spec.position);
    node->SetLocalEulerAngles(spec.euler);
    node->SetLocalScale(spec.scale);
    for (const ComponentSpec& c : spec.listComponents) node->AddComponent(c.kind->create());
    nodes[i] = node.get();
    if (spec.parent < 0)
      root = std::move(node);
    else
      nodes[static_cast<std::size_t>(spec.parent)]->AddChild(std::move(node));
  }
  // Fields: references may point anywhere in the instance.
  InstanceContext instance(nodes);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const auto& comps = nodes[i]->Components();
    const auto& listSpecs = specs[i].listComponents;
    for (std::size_t j = 0; j < listSpecs.size(); ++j) {
      instance.SetScope(listSpecs[j].scopeBase);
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
