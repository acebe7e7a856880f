/*
 * Checks that the static settings accessors read and write through whichever preferences store is
 * bound at that moment. The fixture binds a fresh, empty store before each test and unbinds it
 * afterwards, so no test sees another's values. One test walks a table of keys, getters and
 * setters and compares the typed accessors with the raw integers in the store; others write raw
 * keys or swap the store underneath the accessors. The last test uses no fixture, because it needs
 * the unbound state.
 */
#include <gtest/gtest.h>

#include "engine/platform/prefs_store.h"
#include "game/section_settings.h"

namespace {

using spinsight::SectionSettings;

class SectionSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { SectionSettings::Bind(&prefs); }
  // The binding is static and outlives the fixture, so it is cleared before prefs is destroyed;
  // this also drops a binding that a test moved to a store of its own.
  void TearDown() override { SectionSettings::Bind(nullptr); }
  engine::PrefsStore prefs;
};

TEST_F(SectionSettingsTest, AnEmptyStoreGivesTheDefaults) {
  EXPECT_TRUE(SectionSettings::SoundEnable());
  EXPECT_TRUE(SectionSettings::MusicEnable());
  EXPECT_TRUE(SectionSettings::FirstOpen());
  EXPECT_FALSE(SectionSettings::IsWinAll());
  EXPECT_FALSE(SectionSettings::IsShowTutorial());
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 1);
  EXPECT_EQ(SectionSettings::CurrentLevel(), 1);
  EXPECT_EQ(SectionSettings::TotalLevel, 30);
  EXPECT_TRUE(prefs.All().empty()) << "reading must not write defaults";
}

struct Flag {
  const char* key;
  bool (*get)();
  void (*set)(bool);
};

const Flag kFlags[] = {
    {"SoundKey", &SectionSettings::SoundEnable, &SectionSettings::SetSoundEnable},
    {"MusicKey", &SectionSettings::MusicEnable, &SectionSettings::SetMusicEnable},
    {"FirstOpenKey", &SectionSettings::FirstOpen, &SectionSettings::SetFirstOpen},
    {"WinAllKey", &SectionSettings::IsWinAll, &SectionSettings::SetIsWinAll},
    {"TutorialKey", &SectionSettings::IsShowTutorial, &SectionSettings::SetIsShowTutorial},
};

TEST_F(SectionSettingsTest, BooleansAreStoredAsOneAndZeroAndOnlyOneReadsTrue) {
  for (const Flag& flag : kFlags) {
    SCOPED_TRACE(flag.key);
    flag.set(true);
    // The fallback of -1 is neither 0 nor 1, so a setter that wrote under another key would fail
    // here.
    EXPECT_EQ(prefs.GetInt(flag.key, -1), 1);
    EXPECT_TRUE(flag.get());
    flag.set(false);
    EXPECT_EQ(prefs.GetInt(flag.key, -1), 0);
    EXPECT_FALSE(flag.get());
    for (int stored : {2, -1, 100}) {
      prefs.SetInt(flag.key, stored);
      EXPECT_FALSE(flag.get()) << stored;
    }
    // A value of another type is as good as absent.
    prefs.SetString(flag.key, "1");
    // With a string under the key the getter falls back to its default: true for these three
    // getters, false for the other two.
    EXPECT_EQ(flag.get(), flag.get == &SectionSettings::SoundEnable ||
                              flag.get == &SectionSettings::MusicEnable ||
                              flag.get == &SectionSettings::FirstOpen);
  }
}

TEST_F(SectionSettingsTest, CurrentLevelFollowsTheFurthestLevelUntilItIsStored) {
  prefs.SetInt("BiggestPlayLevelKey", 7);
  // CurrentLevelKey is still absent here, so the read falls through to the furthest level, first 7
  // and then 9.
  EXPECT_EQ(SectionSettings::CurrentLevel(), 7);
  SectionSettings::SetBiggestPlayLevel(9);
  EXPECT_EQ(SectionSettings::CurrentLevel(), 9);

  SectionSettings::SetCurrentLevel(4);
  EXPECT_EQ(prefs.GetInt("CurrentLevelKey"), 4);
  SectionSettings::SetBiggestPlayLevel(12);
  EXPECT_EQ(SectionSettings::CurrentLevel(), 4);
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 12);
}

TEST_F(SectionSettingsTest, EveryReadSeesTheStoreAsItIsNow) {
  SectionSettings::SetSoundEnable(false);
  EXPECT_FALSE(SectionSettings::SoundEnable());
  prefs.DeleteKey("SoundKey");  // as another part of the game might
  EXPECT_TRUE(SectionSettings::SoundEnable());

  engine::PrefsStore other;
  other.SetInt("BiggestPlayLevelKey", 20);
  SectionSettings::Bind(&other);
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 20);
}

TEST(SectionSettingsUnbound, WithoutAStoreReadsGiveDefaultsAndWritesAreDropped) {
  SectionSettings::Bind(nullptr);
  SectionSettings::SetBiggestPlayLevel(5);
  SectionSettings::SetSoundEnable(false);
  EXPECT_EQ(SectionSettings::BiggestPlayLevel(), 1);
  EXPECT_TRUE(SectionSettings::SoundEnable());
}

}  // namespace
