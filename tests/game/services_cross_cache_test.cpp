// The video cache: at start and once a pass's downloads are done, every cached video that no
// slot, list entry or the panel refers to is removed; everything else in the folder stays.
#include <gtest/gtest.h>

#include "services_cross_rig.h"
#include "services_http_server.h"

namespace services_test {
namespace {

using spinsight::AdsInfor;

const AdsInfor kFive(5, "http://old.example.com/5.mp4", "https://old.example.com/5", "Five");
const AdsInfor kSix(6, "http://old.example.com/6.mp4", "https://old.example.com/6", "Six");

bool Exists(CrossRig& rig, const std::string& name) {
  return std::filesystem::exists(rig.world.dataFolder.Root() / name);
}

TEST(CrossCache, TheVideoOnThePanelDuringItsReplacementGoesAtTheNextStart) {
  LoopbackServer server;
  server.Serve("/v7.mp4", FixtureVideo());
  CrossRig rig;
  rig.SetSlot(0, kFive);
  rig.SetCache(5, FixtureVideo());
  rig.world.prefs.SetInt("CROSS_TOTAL", 1);
  engine::Node* container = rig.world.scene->Root()->CreateChild("Container");
  rig.cross->ShowCrossAds(container, 0.5f);  // the menu's panel, before the fetch lands
  ASSERT_EQ(rig.cross->input.value_or(AdsInfor{}).ID, 5);

  ASSERT_TRUE(rig.Apply("7-" + server.Url("/v7.mp4") + "-https://www.example.com/7-Seven"));
  EXPECT_EQ(AdsInfor::FromJson(rig.Slot(0)).value_or(AdsInfor{}).ID, 7);
  EXPECT_TRUE(Exists(rig, "cache5.mp4")) << "still playing on the panel";

  rig.Restart();
  EXPECT_FALSE(Exists(rig, "cache5.mp4"));
  EXPECT_TRUE(Exists(rig, "cache7.mp4"));
  container = rig.world.scene->Root()->CreateChild("Container");
  rig.cross->ShowCrossAds(container, 0.5f);
  EXPECT_EQ(rig.cross->input.value_or(AdsInfor{}).ID, 7);
}

TEST(CrossCache, AtStartOnlyVideosNothingRefersToAreRemoved) {
  struct Case {
    const char* file;
    bool stays;
  };
  const Case cases[] = {
      {"cache5.mp4", true},    // slot 0
      {"cache6.mp4", true},    // slot 1, beyond the stored count
      {"cache9.mp4", false},   // a replaced promotion
      {"cache-3.mp4", false},  // a replaced promotion with a negative ID
      {"cache.mp4", true},     // not a name this cache writes
      {"cache09.mp4", true},
      {"cache9.mp4.part", true},
      {"other.mp4", true},
      {"prefs.db", true},
  };
  CrossRig rig;
  rig.SetSlot(0, kFive);
  rig.SetSlot(1, kSix);
  rig.world.prefs.SetInt("CROSS_TOTAL", 1);
  for (const Case& c : cases) ASSERT_TRUE(rig.world.dataFolder.WriteFile(c.file, "bytes"));
  rig.Restart();
  for (const Case& c : cases) EXPECT_EQ(Exists(rig, c.file), c.stays) << c.file;
  EXPECT_EQ(rig.world.LinesStartingWith("cross ads: removed"),
            std::vector<std::string>{"cross ads: removed 2 unused videos"});

  rig.Restart();
  EXPECT_TRUE(rig.world.LinesStartingWith("cross ads: removed").size() == 1u)
      << "nothing left to remove, nothing said";
}

TEST(CrossCache, APassKeepsWhatItsListNamesEvenWhenItsDownloadFails) {
  LoopbackServer server;
  server.Serve("/v7.mp4", FixtureVideo());
  server.ServeStatus("/missing.mp4", 404);
  CrossRig rig;
  rig.SetSlot(0, kFive);
  rig.SetSlot(1, kSix);
  rig.world.prefs.SetInt("CROSS_TOTAL", 2);
  rig.SetCache(5, "old five");
  rig.SetCache(6, "old six");
  rig.SetCache(8, "an older eight");
  ASSERT_TRUE(rig.Apply("7-" + server.Url("/v7.mp4") + "-https://www.example.com/7-Seven;" +
                        "8-" + server.Url("/missing.mp4") + "-https://www.example.com/8-Eight"));
  EXPECT_FALSE(Exists(rig, "cache5.mp4")) << "slot 0 now holds 7";
  EXPECT_TRUE(Exists(rig, "cache6.mp4")) << "slot 1 keeps 6 until 8 arrives";
  EXPECT_TRUE(Exists(rig, "cache7.mp4"));
  EXPECT_TRUE(Exists(rig, "cache8.mp4")) << "the list names 8";
}

}  // namespace
}  // namespace services_test
