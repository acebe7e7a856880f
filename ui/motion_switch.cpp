/*
 * Flips the stored reduced-motion choice on a press, then picks the icon from the value read back
 * rather than from the press, so the picture follows what was kept even when there was no store to
 * write to.
 */
#include "ui/motion_switch.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "ui/reduced_motion.h"

namespace spinsight {

SPINSIGHT_REGISTER_KIND(MotionSwitch) {
  kind.Field("icon", &MotionSwitch::icon)
      .Field("motionSprite", &MotionSwitch::motionSprite)
      .Field("reducedSprite", &MotionSwitch::reducedSprite)
      .Operation("OnClick", &MotionSwitch::OnClick);
}

void MotionSwitch::Start() { UpdateIcon(); }

void MotionSwitch::OnClick() {
  ReducedMotion::Set(!ReducedMotion::IsOn());
  UpdateIcon();
}

void MotionSwitch::UpdateIcon() {
  if (icon) icon->sprite = ReducedMotion::IsOn() ? reducedSprite : motionSprite;
}

}  // namespace spinsight
