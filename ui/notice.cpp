/*
 * Runs a notice as two chained tweens on one canvas group: a fade in, then a delayed fade out
 * whose end deactivates the node.
 */
#include "ui/notice.h"

#include "engine/assets/registry.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/time/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui/reduced_motion.h"

namespace spinsight {

void Notice::Show(const std::string& key) {
  engine::Scene* scene = GetScene();
  if (!scene || !group) return;
  if (label) label->SetKey(key);
  GetNode()->SetActive(true);
  // Ends the earlier chain first, or its fade-out would hide the new text. At full motion a notice
  // lasts 0.2 + 2.2 + 0.2 = 2.6 seconds.
  scene->Tweens().KillTarget(group, false);
  group->alpha = 0;
  scene->Tweens().Fade(group, 1, ReducedMotion::FadeTime(kFadeTime)).SetOwner(this).OnComplete([this] {
    GetScene()->Tweens().Fade(group, 0, ReducedMotion::FadeTime(kFadeTime)).SetDelay(kHoldTime).SetOwner(this).OnComplete(
        [this] { GetNode()->SetActive(false); });
  });
}

std::string Notice::Showing() const {
  if (!GetNode()->ActiveInHierarchy() || !label) return {};
  return label->text;
}

SPINSIGHT_REGISTER_KIND(Notice) {
  kind.Field("group", &Notice::group).Field("label", &Notice::label);
}

}  // namespace spinsight
