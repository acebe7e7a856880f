/*
 * Checks two engine services that deal with the world outside the game. The link test feeds one
 * opener that launches nothing and compares its history and the captured log with a table of
 * accepted and refused URLs. The reachability test forces the answer both ways through an
 * automation control, then hands the question back to the real check.
 */
#include <gtest/gtest.h>

#include "engine/platform/automation.h"
#include "engine/platform/link_opener.h"
#include "engine/platform/reachability.h"
#include "engine/world/world.h"
#include "unit/platform/test_folder.h"

namespace {

class Links : public ::testing::Test {
 protected:
  engine::LinkOpener links;  // never launching
  CapturedLog captured;
};

TEST_F(Links, OnlyHttpLinksAreHandedOnAndHeadlessOnlyLogged) {
  struct Case {
    const char* url;
    bool isOpened;
  };
  const Case cases[] = {{"https://example.com/game?id=7", true},
                        {"HTTP://example.com", true},
                        {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},
                        {"market://details?id=x", false},
                        {"https://example.com/a b", false},
                        {"-https://example.com", false},
                        {"", false}};
  std::vector<std::string> expected;
  // One opener serves all rows, so its history must list the accepted URLs in table order, here
  // the first two of eight. The six refused rows must give one error line each.
  for (const auto& c : cases) {
    EXPECT_EQ(links.Open(c.url, &captured.log), c.isOpened) << c.url;
    if (c.isOpened) expected.emplace_back(c.url);
  }
  EXPECT_EQ(links.History(), expected);
  EXPECT_EQ(captured.infos.size(), expected.size());
  for (const auto& line : captured.infos) EXPECT_NE(line.find("would open"), std::string::npos);
  EXPECT_EQ(captured.errors.size(), std::size(cases) - expected.size());
  // A refusal is logged without the path of the URL; the file row would give itself away by this
  // word.
  for (const auto& line : captured.errors) EXPECT_EQ(line.find("passwd"), std::string::npos);
}

TEST(NetworkReachability, TheAutomationControlOverridesTheCheck) {
  engine::World world;
  auto& automation = world.GetAutomation();
  engine::Reachability& reachability = world.GetReachability();
  std::string error;
  ASSERT_TRUE(automation.RunControl("network", "0", error)) << error;
  EXPECT_FALSE(reachability.IsReachable());
  ASSERT_TRUE(automation.RunControl("network", "1", error)) << error;
  EXPECT_TRUE(reachability.IsReachable());
  EXPECT_FALSE(automation.RunControl("network", "maybe", error));
  // An empty optional removes the forced answer. The result is then discarded, because it depends
  // on the machine's network.
  reachability.SetOverride(std::nullopt);
  (void)reachability.Current();  // the real check answers without failing
}

}  // namespace
