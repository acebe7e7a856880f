// The promoted-games list: parsed from "ad_inhouse", each record's video downloaded once into
// cache<ID>.mp4, and the slot's record stored only after its video is complete on disk.
#include <gtest/gtest.h>

#include "engine/platform/http_client.h"

#include "services_cross_rig.h"
#include "services_http_server.h"

namespace services_test {
namespace {

using spinsight::AdsInfor;
using spinsight::QUcrossinstall;

// Builds one list record: ID, video address, game link and name, joined by hyphens. The hyphen is
// also what the parser splits on, so neither video nor name may contain one; a fifth field would
// make the whole entry invalid.
std::string Entry(int id, const std::string& video, const std::string& name) {
  return std::to_string(id) + "-" + video + "-https://www.example.com/game" + std::to_string(id) +
         "-" + name;
}

TEST(CrossDownload, AFirstRunDownloadsByIdAndThenStoresTheSlot) {
  LoopbackServer server;
  server.Serve("/v7.mp4", FixtureVideo());
  CrossRig rig;
  ASSERT_TRUE(rig.Apply(Entry(7, server.Url("/v7.mp4"), "Seven")));

  EXPECT_EQ(rig.world.prefs.GetInt("CROSS_TOTAL"), 1);
  EXPECT_EQ(rig.Cache(7), FixtureVideo());
  EXPECT_TRUE(std::filesystem::exists(rig.world.dataFolder.Root() / "cache7.mp4"));
  // Compared as exact text, so the key order and the unescaped slashes are part of the stored
  // format.
  EXPECT_EQ(rig.Slot(0), R"({"ID":7,"GameUrl":"https://www.example.com/game7","videoUrl":")" +
                             server.Url("/v7.mp4") + R"(","NameGame":"Seven"})");
  const int init = rig.world.IndexOf("InitCrossAds");
  const int downloading = rig.world.IndexOf("Downloading!" + server.Url("/v7.mp4"));
  const int saved = rig.world.IndexOf("File Saved!");
  // With init at 0 or more and each index above the last, all three lines must be present as well
  // as in order.
  EXPECT_TRUE(init >= 0 && init < downloading && downloading < saved);
  // The path is a template: {0} stands for the ID, so ID 7 gives cache7.mp4.
  EXPECT_EQ(rig.cross->VideoCachePath(), rig.world.dataFolder.Root().string() + "/cache{0}.mp4");
}

TEST(CrossDownload, TheSameListAgainDownloadsNothing) {
  LoopbackServer server;
  server.Serve("/v7.mp4", FixtureVideo());
  CrossRig rig;
  const std::string list = Entry(7, server.Url("/v7.mp4"), "Seven");
  ASSERT_TRUE(rig.Apply(list));
  rig.Restart();
  ASSERT_TRUE(rig.Apply(list));
  // The server counts requests over both passes, so 1 means that the second pass asked for
  // nothing.
  EXPECT_EQ(server.Requests("/v7.mp4"), 1);
  EXPECT_EQ(rig.world.LinesStartingWith("Downloading!").size(), 1u);
}

TEST(CrossDownload, SwappedEntriesDownloadBothAgain) {
  LoopbackServer server;
  server.Serve("/v7.mp4", FixtureVideo());
  // The extra byte makes the two videos differ, so content saved under the wrong ID would be
  // noticed below.
  server.Serve("/v8.mp4", FixtureVideo() + "8");
  CrossRig rig;
  const std::string seven = Entry(7, server.Url("/v7.mp4"), "Seven");
  const std::string eight = Entry(8, server.Url("/v8.mp4"), "Eight");
  ASSERT_TRUE(rig.Apply(seven + ";" + eight));
  rig.Restart();
  ASSERT_TRUE(rig.Apply(eight + ";" + seven));
  // Slots are matched by position: slot 0 held 7 and is now given 8, and slot 1 the reverse. Both
  // records therefore differ from the list, and both videos are fetched a second time although
  // each was downloaded in the first pass.
  EXPECT_EQ(server.Requests("/v7.mp4"), 2);
  EXPECT_EQ(server.Requests("/v8.mp4"), 2);
  EXPECT_EQ(AdsInfor::FromJson(rig.Slot(0))->ID, 8);
  EXPECT_EQ(AdsInfor::FromJson(rig.Slot(1))->ID, 7);
  EXPECT_EQ(rig.Cache(8), FixtureVideo() + "8");
  EXPECT_EQ(rig.Cache(7), FixtureVideo());
}

TEST(CrossDownload, AReplacedPromotionsVideoGoesOnceNothingNeedsIt) {
  LoopbackServer server;
  server.Serve("/v7.mp4", FixtureVideo());
  CrossRig rig;
  rig.SetSlot(0, AdsInfor(5, "http://old.example.com/5.mp4", "https://old.example.com/5", "Five"));
  rig.SetSlot(1, AdsInfor(6, "http://old.example.com/6.mp4", "https://old.example.com/6", "Six"));
  rig.world.prefs.SetInt("CROSS_TOTAL", 2);
  rig.SetCache(5, "old five");
  rig.SetCache(6, "old six");
  // The new list has one entry, so only slot 0 is rewritten. Slot 1 lies beyond the new count, but
  // its record still refers to 6, and that reference is what keeps cache6.mp4.
  ASSERT_TRUE(rig.Apply(Entry(7, server.Url("/v7.mp4"), "Seven")));
  const auto root = rig.world.dataFolder.Root();
  EXPECT_TRUE(std::filesystem::exists(root / "cache7.mp4"));
  EXPECT_FALSE(std::filesystem::exists(root / "cache5.mp4")) << "slot 0 held 5 and now holds 7";
  EXPECT_TRUE(std::filesystem::exists(root / "cache6.mp4")) << "slot 1 is untouched";
}

TEST(CrossDownload, DestroyedMidDownloadItStopsTheAppsTransfer) {
  LoopbackServer server;
  server.ServeSlowly("/slow.mp4", 5);
  ServicesWorld world;
  // The client belongs to the test and is only lent to the world, so it outlives the destroyed
  // component and its transfers can still be counted.
  engine::HttpClient http(&world.log);
  world.context.http = &http;
  auto* cross = world.Add<QUcrossinstall>("QUcrossinstall");
  world.Frame();
  cross->InitCrossAds(Entry(7, server.Url("/slow.mp4"), "Seven"));
  world.Frames(2);
  // Proves that a transfer is running before the node is destroyed; without it the final count of
  // 0 would prove nothing.
  ASSERT_EQ(http.ActiveCount(), 1u);
  cross->GetNode()->Destroy();
  world.Frames(2);
  // The count is read only after two more frames and a poll, so the transfer need not vanish
  // within Destroy itself.
  http.Poll();
  EXPECT_EQ(http.ActiveCount(), 0u);
}

TEST(CrossDownload, EntriesSplitIntoTheirFourFields) {
  CrossRig rig;
  rig.cross->InitCrossAds("3-http://127.0.0.1:9/a.mp4-https://g.example.com/a-Alpha;"
                          "4-http://127.0.0.1:9/b.mp4-https://g.example.com/b-Beta");
  // One frame is enough for the parsed list and the stored count; neither is expected to wait for
  // a finished video.
  rig.world.Frame();
  ASSERT_EQ(rig.cross->listCrossInfo.size(), 2u);
  EXPECT_EQ(rig.cross->listCrossInfo[0],
            AdsInfor(3, "http://127.0.0.1:9/a.mp4", "https://g.example.com/a", "Alpha"));
  EXPECT_EQ(rig.cross->listCrossInfo[1].NameGame, "Beta");
  EXPECT_EQ(rig.world.prefs.GetInt("CROSS_TOTAL"), 2);
}

TEST(CrossDownload, ABadEntryStopsThePassWithOneLineNamingIt) {
  struct Case {
    const char* list;
    // Entries parsed ahead of the bad one stay in listCrossInfo, so a good entry followed by a bad
    // one leaves 1.
    std::size_t parsedBefore;
    const char* bad;  // the entry the error line names; nothing when there is no error
  };
  // A trailing semicolon yields an empty last entry, which the error line shows as a pair of
  // quotes. A hyphen inside a link or name splits the entry into five fields, and it is refused
  // just like one with three.
  const Case cases[] = {
      {"7-http://127.0.0.1:9/v.mp4-https://g.example.com",  // three fields
       0, "7-http://127.0.0.1:9/v.mp4-https://g.example.com"},
      {"x7-http://127.0.0.1:9/v.mp4-https://g.example.com-Seven",  // not a number
       0, "x7-http://127.0.0.1:9/v.mp4-https://g.example.com-Seven"},
      {"2-http://127.0.0.1:9/a.mp4-https://g.example.com-Two;"
       "../7-http://127.0.0.1:9/v.mp4-https://g.example.com-Seven",  // not a number
       1, "../7-http://127.0.0.1:9/v.mp4-https://g.example.com-Seven"},
      {"2-http://127.0.0.1:9/a.mp4-https://g.example.com-Two;", 1, "\"\""},  // empty entry
      {"2-http://127.0.0.1:9/a.mp4-https://g.example.com-Two;"
       "3-http://127.0.0.1:9/b.mp4-https://g.example.com/my-game-Three",  // a hyphen in a link
       1, "3-http://127.0.0.1:9/b.mp4-https://g.example.com/my-game-Three"},
      {"3-http://127.0.0.1:9/b.mp4-https://g.example.com/b-Alpha-extra",  // five fields
       0, "3-http://127.0.0.1:9/b.mp4-https://g.example.com/b-Alpha-extra"},
      {"", 0, nullptr},  // nothing to do
  };
  for (const Case& c : cases) {
    CrossRig rig;
    // No case parses more than one entry, so a count written in spite of the error would differ
    // from this 3.
    rig.world.prefs.SetInt("CROSS_TOTAL", 3);
    rig.cross->InitCrossAds(c.list);
    rig.world.Frames(3);
    EXPECT_EQ(rig.cross->listCrossInfo.size(), c.parsedBefore) << c.list;
    EXPECT_EQ(rig.world.prefs.GetInt("CROSS_TOTAL"), 3) << c.list;
    // Holds even where a good entry comes before the bad one: no download starts until the whole
    // list has been parsed.
    EXPECT_TRUE(rig.world.LinesStartingWith("Downloading!").empty()) << c.list;
    const auto errors = rig.world.Errors();
    // For the empty list bad is null and no error is expected. The assertion also guards the
    // errors[0] read below.
    ASSERT_EQ(errors.size(), c.bad ? 1u : 0u) << c.list;
    if (c.bad) {
      EXPECT_NE(errors[0].find(c.bad), std::string::npos) << errors[0];
    }
    EXPECT_EQ(rig.cross->ActiveDownloads(), 0);
  }
}

TEST(CrossDownload, AFailedDownloadKeepsTheSlotAndItsFiles) {
  LoopbackServer server;
  server.ServeStatus("/missing.mp4", 404);
  server.ServeSlowly("/slow.mp4", 5);
  server.Serve("/big.mp4", std::string(5000, 'b'));
  server.ServeChunked("/chunked.mp4", 5000);
  server.ServeCutOff("/cut.mp4", 800, 300);
  // Each address fails in its own way: an error status, a refused connection, a reply slower than
  // the one-second timeout, 5000 bytes against a limit of 1000, the same size sent chunked, a body
  // cut short, and a scheme other than HTTP. A chunked reply declares no total length, so the
  // limit has to be applied to the bytes as they arrive. The cut-off body stays under the limit
  // and must fail for being incomplete.
  const std::string urls[] = {server.Url("/missing.mp4"), LoopbackServer::RefusedUrl("/v.mp4"),
                              server.Url("/slow.mp4"), server.Url("/big.mp4"),
                              server.Url("/chunked.mp4"), server.Url("/cut.mp4"),
                              "file:///etc/passwd"};
  for (const std::string& url : urls) {
    CrossRig rig(Overrides{{"QUcrossinstall.videoMaxBytes", "1000"},
                           {"QUcrossinstall.downloadTimeoutSeconds", "1"}});
    const AdsInfor old(5, "http://old.example.com/5.mp4", "https://old.example.com/5", "Five");
    rig.SetSlot(0, old);
    rig.SetCache(5, "old five");
    // Shares its ID with the new entry, so this is the file that a partial download would damage
    // if it were written straight to its final name.
    rig.SetCache(7, "an older seven");
    // Apply still has to return true here: a failed download does not make the pass itself fail.
    ASSERT_TRUE(rig.Apply(Entry(7, url, "Seven"))) << url;

    EXPECT_EQ(rig.world.LinesStartingWith("download error").size(), 1u) << url;
    EXPECT_FALSE(rig.world.HasLine("File Saved!")) << url;
    EXPECT_EQ(rig.Slot(0), old.ToJson()) << url;
    EXPECT_EQ(rig.Cache(5), "old five") << url;
    EXPECT_EQ(rig.Cache(7), "an older seven") << url;
    // Looks for leftovers, such as a partial file beside cache7.mp4. Files without "cache" in
    // their names are ignored.
    for (const auto& f : std::filesystem::directory_iterator(rig.world.dataFolder.Root())) {
      const std::string name = f.path().filename().string();
      if (name.find("cache") != std::string::npos) {
        EXPECT_TRUE(name == "cache5.mp4" || name == "cache7.mp4") << url << ": left " << name;
      }
    }
  }
}

}  // namespace
}  // namespace services_test
