/*
 * Registers RectMask as a component kind with no fields.
 */
#include "engine/ui/rect_mask.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"

namespace engine {

SPINSIGHT_REGISTER_KIND(RectMask) {}

}  // namespace engine
