// The game fits the screen's shape at start and again whenever the screen changes shape
// (a resized window; `--size` and `resize` headless), in the middle of a level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "run_game.h"

namespace {

// Level 8 is open from the menu; each `resize` is followed by a dump.
constexpr const char* kPlayThenResize =
    "wait 0.2\nclick MainMenu/PlayButton\nwait 1.5\ndump\n"
    "resize 900 1950\ndump\n"    // a phone, 9 : 19.5
    "resize 1536 2048\ndump\n"   // a tablet, 3 : 4
    "resize 1920 1080\ndump\n"   // a desktop window, 16 : 9
    "resize 720 1280\ndump\n";   // back to 9 : 16

constexpr const char* kLevel8 =
    "--pref FirstOpenKey=0 --pref CurrentLevelKey=8 --pref BiggestPlayLevelKey=8";

struct Shape {
  float width, height;
  float match;  // the scene authors 1
  float barY;   // authored at 112; lifted by (1 - aspect) × 200 on screens taller than 9 : 16
};

void ExpectFits(const nlohmann::json& dump, const Shape& s) {
  SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
  const auto& layout = dump["layout"];
  ASSERT_TRUE(layout.is_object()) << dump.dump();
  EXPECT_FLOAT_EQ(layout["screen"][0].get<float>(), s.width);
  EXPECT_FLOAT_EQ(layout["screen"][1].get<float>(), s.height);
  EXPECT_FLOAT_EQ(layout["match"].get<float>(), s.match);
  EXPECT_NEAR(layout["barY"].get<float>(), s.barY, 1e-3);
  // The bar spans the screen's width and stays on it.
  const auto& bar = layout["bar"];
  EXPECT_NEAR(bar[0].get<float>(), 0, 0.5);
  EXPECT_NEAR(bar[2].get<float>(), s.width, 0.5);
  EXPECT_GT(bar[1].get<float>(), s.height * 0.5f);
  EXPECT_LT(bar[3].get<float>(), s.height);
  // The level's portrait picture is whole on screen and centred across it.
  const auto& play = layout["playArea"];
  EXPECT_GE(play[0].get<float>(), -0.5f);
  EXPECT_LE(play[2].get<float>(), s.width + 0.5f);
  EXPECT_GE(play[1].get<float>(), -0.5f);
  EXPECT_LE(play[3].get<float>(), s.height + 0.5f);
  EXPECT_NEAR((play[0].get<float>() + play[2].get<float>()) / 2, s.width / 2, 1);
  EXPECT_NEAR((play[1].get<float>() + play[3].get<float>()) / 2, s.height / 2, 1);
  // It fills the narrower of the two sides.
  const float playWidth = play[2].get<float>() - play[0].get<float>();
  const float playHeight = play[3].get<float>() - play[1].get<float>();
  EXPECT_TRUE(std::abs(playWidth - s.width) < 1 || std::abs(playHeight - s.height) < 1)
      << play.dump();
}

TEST(LiveLayout, ResizingMidLevelLaysTheGameOutForEachShape) {
  const auto dir = e2e::FreshDataDir("layout_resize");
  const auto r = e2e::RunGame(dir, kPlayThenResize, kLevel8);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 5u);
  const Shape shapes[] = {
      {720, 1280, 1, 112},           // 0.5625 rounds to 0.56: as authored
      {900, 1950, 0, 112 + 108},     // 0.4615 rounds to 0.46
      {1536, 2048, 1, 112},
      {1920, 1080, 1, 112},
      {720, 1280, 1, 112},           // the lift is undone, not added twice
  };
  for (std::size_t i = 0; i < dumps.size(); ++i) {
    ExpectFits(dumps[i], shapes[i]);
    EXPECT_EQ(dumps[i]["screen"], "play") << "the level goes on";
    EXPECT_EQ(dumps[i]["level"], 8);
    EXPECT_EQ(dumps[i]["spins"], dumps[0]["spins"]) << "a resize turns nothing";
  }
}

TEST(LiveLayout, APressOnAResizedScreenLandsWhereItIsDrawn) {
  // After a resize the level list button of the bar is clicked by its place on the new screen.
  const auto dir = e2e::FreshDataDir("layout_click");
  const auto r = e2e::RunGame(dir,
                              "wait 0.2\nclick MainMenu/PlayButton\nwait 1.5\nresize 1920 1080\n"
                              "click GamePlay/LevelListButton\nwait 1.0\ndump\n",
                              kLevel8);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.Dumps().size(), 1u);
  EXPECT_EQ(r.Dumps()[0]["screen"], "list");
}

TEST(LiveLayout, SizeOptionStartsAtThatShape) {
  const auto dir = e2e::FreshDataDir("layout_size");
  const auto r = e2e::RunGame(dir, "wait 0.2\nclick MainMenu/PlayButton\nwait 1.5\ndump\n",
                              std::string(kLevel8) + " --size 1920x1080");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.Dumps().size(), 1u);
  ExpectFits(r.Dumps()[0], {1920, 1080, 1, 112});
}

TEST(LiveLayout, BadSizesAreRefused) {
  struct Bad {
    const char* how;  // an option or a script line
    bool isOption;
  };
  const Bad cases[] = {
      {"--size 1920", true},      {"--size 0x100", true},  {"--size 100x", true},
      {"--size 10x20x30", true},  {"--size 9000x100", true},
      {"resize 0 100", false},    {"resize 100.5 100", false}, {"resize 100 9000", false},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.how);
    const auto dir = e2e::FreshDataDir("layout_bad");
    const auto r = c.isOption ? e2e::RunGame(dir, "dump\n", c.how)
                              : e2e::RunGame(dir, std::string(c.how) + "\ndump\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.isOption ? "--size" : "resize"), std::string::npos) << r.err;
    EXPECT_TRUE(r.Dumps().empty());
  }
}

}  // namespace
