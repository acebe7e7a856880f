// The promotion's bounds: a stored or remote count never exceeds the slots, a long list is cut
// with one line saying so, and no log line grows with what the list carries.
#include <gtest/gtest.h>

#include <climits>

#include "services_cross_rig.h"
#include "services_http_server.h"

namespace services_test {
namespace {

using spinsight::QUcrossinstall;
constexpr int kMax = QUcrossinstall::kMaxPromotions;

TEST(CrossLimits, AStoredCountIsClampedToTheSlots) {
  struct Case {
    int stored;
    int used;
  };
  const Case cases[] = {{0, 0},       {-5, 0},          {INT_MIN, 0},      {3, 3},
                        {kMax, kMax}, {kMax + 1, kMax}, {100000000, kMax}, {INT_MAX, kMax}};
  for (const Case c : cases) {
    CrossRig rig;
    // Every slot the panel reads says so in the log, one slot beyond the limit included.
    for (int slot = 0; slot <= kMax; ++slot)
      rig.world.prefs.SetString("adsInfor" + std::to_string(slot), "{unreadable");
    rig.world.prefs.SetInt("CROSS_TOTAL", c.stored);
    engine::Node* container = rig.world.scene->Root()->CreateChild("Container");
    rig.cross->ShowCrossAds(container, 0.5f);
    EXPECT_EQ(rig.world.CountLines("cant load Ads infor"), c.used) << c.stored;
    EXPECT_EQ(rig.cross->CrossAdsTotal(), c.used) << c.stored;
  }
}

// The client refuses every entry's address at once, so no download waits on a server.
std::string RefusedList(int entries) {
  const std::string video = "file:///promo.mp4";
  std::string list;
  for (int i = 0; i < entries; ++i) {
    if (i > 0) list += ';';
    list += std::to_string(i) + "-" + video + "-https://g.example.com/" + std::to_string(i) +
            "-Game" + std::to_string(i);
  }
  return list;
}

TEST(CrossLimits, AListLongerThanTheSlotsIsCutWithOneLine) {
  for (const int entries : {kMax - 1, kMax, kMax + 1, 75000}) {
    CrossRig rig;
    ASSERT_TRUE(rig.Apply(RefusedList(entries))) << entries;
    const int kept = std::min(entries, kMax);
    EXPECT_EQ(rig.cross->listCrossInfo.size(), static_cast<std::size_t>(kept)) << entries;
    EXPECT_EQ(rig.world.prefs.GetInt("CROSS_TOTAL"), kept) << entries;
    EXPECT_EQ(rig.world.LinesStartingWith("Downloading!").size(),
              static_cast<std::size_t>(kept)) << entries;
    const auto cut = rig.world.LinesStartingWith("cross ads: the list has");
    if (entries > kMax) {
      EXPECT_EQ(cut, std::vector<std::string>{"cross ads: the list has " +
                                              std::to_string(entries) + " entries, dropped " +
                                              std::to_string(entries - kMax) + " after the first " +
                                              std::to_string(kMax)});
    } else {
      EXPECT_TRUE(cut.empty()) << entries;
    }
    // A failed download is three lines: the address, the transfer's error, the slot's error.
    EXPECT_LE(rig.world.lines.size(), static_cast<std::size_t>(3 * kept + 4)) << entries;
  }
}

TEST(CrossLimits, ALongFieldIsShortenedInTheLog) {
  LoopbackServer server;
  const std::string video = server.Url("/missing.mp4");
  const std::string longVideo = server.Url("/" + std::string(60000, 'v'));
  const std::string lists[] = {
      "7-" + longVideo + "-https://g.example.com/7-Seven",                       // downloaded
      "7-" + video + "-https://g.example.com/7-" + std::string(60000, 'n') + "-x",  // refused
      "x" + std::string(60000, '7') + "-" + video + "-https://g.example.com/7-Seven",
  };
  for (const std::string& list : lists) {
    CrossRig rig;
    ASSERT_TRUE(rig.Apply(list));
    EXPECT_GE(rig.world.lines.size(), 2u);
    for (const LogLine& line : rig.world.lines)
      EXPECT_LE(line.text.size(), 400u) << line.text.substr(0, 80);
  }
}

}  // namespace
}  // namespace services_test
