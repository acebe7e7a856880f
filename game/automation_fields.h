#pragma once

namespace engine {
class Automation;
}  // namespace engine

namespace spinsight {

// Everything of the game that automation runs read and drive, put on one world's table: the
// state dump's fields, the `set` controls, and the "spin" locator that `turn` uses.
void AddAutomationFields(engine::Automation& automation);

}  // namespace spinsight
