#include "ui/button_row.h"

#include <vector>

#include "engine/assets/registry.h"
#include "engine/core/node.h"

namespace spinsight {

void ButtonRow::Arrange() {
  std::vector<engine::Node*> shown;
  engine::Node* row = GetNode();
  for (std::size_t i = 0; i < row->ChildCount(); ++i)
    if (engine::Node* child = row->Child(i); child->ActiveSelf()) shown.push_back(child);
  if (shown.empty()) return;
  const float first = -spacing * static_cast<float>(shown.size() - 1) / 2;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const engine::Vec3 p = shown[i]->LocalPosition();
    const float x = first + spacing * static_cast<float>(i);
    // Only a real move counts as a change, so an idle bar stays idle.
    if (p.x != x) shown[i]->SetLocalPosition({x, p.y, p.z});
  }
}

SPINSIGHT_REGISTER_KIND(ButtonRow) { kind.Field("spacing", &ButtonRow::spacing); }

}  // namespace spinsight
