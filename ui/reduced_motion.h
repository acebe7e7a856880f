#pragma once

namespace engine {
class Settings;
}

namespace spinsight {

// For players whom motion bothers: the result popups put the level on their board without the
// zoom, locked tiles do not shake, no confetti flies and fades are short. The player's switch
// is stored; until it is used the game follows what the system asks for.
class ReducedMotion {
 public:
  static constexpr const char* Key = "ReducedMotionKey";
  // "1" or "0" asks for reduced motion or full motion, over the setting.
  static constexpr const char* EnvironmentVariable = "SPINSIGHT_REDUCED_MOTION";
  static constexpr const char* Setting = "reduced_motion";
  // The part of its authored time a fade keeps.
  static constexpr float kFadeShare = 0.3f;

  [[nodiscard]] static bool IsOn();
  static void Set(bool on);
  // What the system asks for: the environment variable, else the setting.
  [[nodiscard]] static bool SystemAsks(const engine::Settings* settings);
  static void SetSystemDefault(bool on) noexcept;
  // How long a fade authored at `seconds` runs.
  [[nodiscard]] static float FadeTime(float seconds);
};

}  // namespace spinsight
