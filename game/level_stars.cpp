#include "game/level_stars.h"

#include <algorithm>

#include "game/section_settings.h"

namespace spinsight {

int LevelStars::ForTurns(int turns, int par) noexcept {
  if (par <= 0) return 0;
  if (turns <= par) return MaxStars;
  return turns <= par + TwoStarSlack ? 2 : 1;
}

int LevelStars::Record(int levelId, int stars) {
  const int best = Best(levelId);
  if (stars <= best) return best;
  SectionSettings::SetStars(levelId, stars);
  return stars;
}

// Whatever an older or edited store holds, a level counts for no more than three.
int LevelStars::Best(int levelId) {
  return std::clamp(SectionSettings::Stars(levelId), 0, MaxStars);
}

int LevelStars::Total() {
  int total = 0;
  for (int id = 1; id <= SectionSettings::TotalLevel; ++id) total += Best(id);
  return total;
}

}  // namespace spinsight
