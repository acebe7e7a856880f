#pragma once

namespace spinsight {

// Stars for a win against the level's par, and the best of each level kept in the
// preferences. A par that changes later takes no stars away: only a better win is stored.
class LevelStars {
 public:
  LevelStars() = delete;

  static constexpr int MaxStars = 3;
  // Turns over par that still earn two stars.
  static constexpr int TwoStarSlack = 2;

  // Three within par, two within par + 2, one otherwise; none for a level without a par.
  [[nodiscard]] static int ForTurns(int turns, int par) noexcept;
  // Stores `stars` for the level when it beats the stored best; returns the best.
  static int Record(int levelId, int stars);
  [[nodiscard]] static int Best(int levelId);
  // The best of every level added up.
  [[nodiscard]] static int Total();
};

}  // namespace spinsight
