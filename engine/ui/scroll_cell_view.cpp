/*
 * Registers ScrollCellView as a component kind; its indices are not registered as fields.
 */
#include "engine/ui/scroll_cell_view.h"

#include "engine/assets/field_codec.h"
#include "engine/assets/registry.h"

namespace engine {

SPINSIGHT_REGISTER_KIND(ScrollCellView) {}

}  // namespace engine
