#pragma once

namespace engine {
class PrefsStore;
}

namespace spinsight {

// The game's own persisted state, each property one key of the preferences store. Nothing is
// cached here: every read and write goes to the store at once, so all parts of the game see
// the same value. Booleans are stored as 1 and 0 and read as true only for 1. Without a
// bound store, reads give the defaults and writes are dropped.
class SectionSettings {
 public:
  SectionSettings() = delete;

  static constexpr int TotalLevel = 30;

  static constexpr const char* SoundKey = "SoundKey";
  static constexpr const char* MusicKey = "MusicKey";
  static constexpr const char* BiggestPlayLevelKey = "BiggestPlayLevelKey";
  static constexpr const char* CurrentLevelKey = "CurrentLevelKey";
  static constexpr const char* FirstOpenKey = "FirstOpenKey";
  static constexpr const char* WinAllKey = "WinAllKey";
  static constexpr const char* TutorialKey = "TutorialKey";
  // Followed by the level number: "StarKey_7" holds level 7's best stars.
  static constexpr const char* StarKeyPrefix = "StarKey_";

  // Set by the app (and by tests) before any scene runs.
  static void Bind(engine::PrefsStore* store) noexcept;
  [[nodiscard]] static engine::PrefsStore* Store() noexcept;

  [[nodiscard]] static bool SoundEnable();
  static void SetSoundEnable(bool value);
  [[nodiscard]] static bool MusicEnable();
  static void SetMusicEnable(bool value);
  [[nodiscard]] static bool FirstOpen();
  static void SetFirstOpen(bool value);
  [[nodiscard]] static bool IsWinAll();
  static void SetIsWinAll(bool value);
  [[nodiscard]] static bool IsShowTutorial();
  static void SetIsShowTutorial(bool value);

  // The furthest level reached; 1 on a fresh install.
  [[nodiscard]] static int BiggestPlayLevel();
  static void SetBiggestPlayLevel(int value);
  // The level to resume; until it is first stored, it follows BiggestPlayLevel.
  [[nodiscard]] static int CurrentLevel();
  static void SetCurrentLevel(int value);
  // The best stars won on a level, 0 to 3; 0 until it is first won.
  [[nodiscard]] static int Stars(int levelId);
  static void SetStars(int levelId, int value);
};

}  // namespace spinsight
