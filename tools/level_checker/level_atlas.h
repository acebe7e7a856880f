#pragma once
#include <string>
#include <vector>

namespace spinsight::levels {

class LevelSession;

// One picture of every level's starting position, tiled in rows.
class LevelAtlas {
 public:
  static constexpr int kColumns = 6;
  static constexpr int kRows = 5;
  // How much smaller than the screen each tile is.
  static constexpr int kShrink = 5;

  // Renders each level right after its load and writes the tiles as one PNG; false with
  // `error` set when a level does not load or the file cannot be written.
  static bool Write(LevelSession& session, const std::vector<int>& listLevel,
                    const std::string& path, std::string& error);
};

}  // namespace spinsight::levels
