/*
 * Answers what the groups above a node add up to: each query climbs parent by parent to the
 * nearest canvas node and folds the enabled groups it meets into one value. Nothing is cached, so
 * a changed field shows at the next call.
 */
#include "engine/ui/canvas_group.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
// Calls `visit` for each enabled group from `node` up to and including its canvas' node;
// stops early when `visit` returns false.
template <class F>
void ForEachGroupUp(const Node* node, F visit) {
  for (const Node* n = node; n; n = n->Parent()) {
    for (const CanvasGroup* g : n->GetComponents<CanvasGroup>())
      if (g->enabled && !visit(*g)) return;
    if (n->GetComponent<Canvas>()) return;
  }
}
}  // namespace

float CanvasGroup::AlphaOf(const Node* node) {
  float a = 1;
  ForEachGroupUp(node, [&](const CanvasGroup& g) {
    // Two nested groups at 0.5 give 0.25; with no group the result stays 1.
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::IsInteractable(const Node* node) {
  bool result = true;
  // The assignment is also the visitor's return value, so the first false becomes the answer and
  // ends the climb.
  ForEachGroupUp(node, [&](const CanvasGroup& g) { return result = g.interactable; });
  return result;
}

bool CanvasGroup::BlocksRaycasts(const Node* node) {
  bool result = true;
  ForEachGroupUp(node, [&](const CanvasGroup& g) { return result = g.blocksRaycasts; });
  return result;
}

SPINSIGHT_REGISTER_KIND(CanvasGroup) {
  kind.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace engine
