/*
 * Maps each setting to a key and a default and passes it through four small helpers to the bound
 * store. The store pointer is shared by every getter and setter, but Bind fills it for the calling
 * thread alone, so each thread has to bind before its first read or write counts. The store is
 * only borrowed and must stay alive while it is bound.
 */
#include "game/section_settings.h"

#include <string>

#include "engine/platform/prefs_store.h"

namespace spinsight {

namespace {

// Per thread: each thread runs its own world (the level checker runs several).
thread_local engine::PrefsStore* store = nullptr;

bool GetFlag(const char* key, bool defaultValue) {
  if (!store) return defaultValue;
  return store->GetInt(key, defaultValue ? 1 : 0) == 1;
}

void SetFlag(const char* key, bool value) {
  if (store) store->SetInt(key, value ? 1 : 0);
}

int GetNumber(const char* key, int defaultValue) {
  return store ? store->GetInt(key, defaultValue) : defaultValue;
}

void SetNumber(const char* key, int value) {
  if (store) store->SetInt(key, value);
}

}  // namespace

void SectionSettings::Bind(engine::PrefsStore* prefs) noexcept { store = prefs; }
engine::PrefsStore* SectionSettings::Store() noexcept { return store; }

bool SectionSettings::SoundEnable() { return GetFlag(SoundKey, true); }
void SectionSettings::SetSoundEnable(bool value) { SetFlag(SoundKey, value); }
bool SectionSettings::MusicEnable() { return GetFlag(MusicKey, true); }
void SectionSettings::SetMusicEnable(bool value) { SetFlag(MusicKey, value); }
bool SectionSettings::FirstOpen() { return GetFlag(FirstOpenKey, true); }
void SectionSettings::SetFirstOpen(bool value) { SetFlag(FirstOpenKey, value); }
bool SectionSettings::IsWinAll() { return GetFlag(WinAllKey, false); }
void SectionSettings::SetIsWinAll(bool value) { SetFlag(WinAllKey, value); }
bool SectionSettings::IsShowTutorial() { return GetFlag(TutorialKey, false); }
void SectionSettings::SetIsShowTutorial(bool value) { SetFlag(TutorialKey, value); }

int SectionSettings::BiggestPlayLevel() { return GetNumber(BiggestPlayLevelKey, 1); }
void SectionSettings::SetBiggestPlayLevel(int value) { SetNumber(BiggestPlayLevelKey, value); }
// The default is itself a read of the store: with only BiggestPlayLevelKey stored as 7 this gives
// 7, with neither key stored 1.
int SectionSettings::CurrentLevel() { return GetNumber(CurrentLevelKey, BiggestPlayLevel()); }
void SectionSettings::SetCurrentLevel(int value) { SetNumber(CurrentLevelKey, value); }

int SectionSettings::Stars(int levelId) {
  // The temporary string lives until the whole expression ends, so the c_str() pointer holds
  // through the call. The number comes back unclamped; LevelStars::Best limits it.
  return GetNumber((StarKeyPrefix + std::to_string(levelId)).c_str(), 0);
}
void SectionSettings::SetStars(int levelId, int value) {
  SetNumber((StarKeyPrefix + std::to_string(levelId)).c_str(), value);
}

}  // namespace spinsight
