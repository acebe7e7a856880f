// What the interface answers to a player's press where it used to stay silent or leave a gap,
// through the game binary: a locked level, a rewarded video closed early, the bar after a
// hint and the end of the level list.
#include <gtest/gtest.h>

#include <algorithm>

#include "screens_picture.h"
#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::Hex;
using e2e_screens::Near;
using e2e_screens::Picture;
using e2e_screens::Screen;

std::map<std::string, std::string> At(int level) {
  const std::string n = std::to_string(level);
  return {{"FirstOpenKey", "0"}, {"CurrentLevelKey", n}, {"BiggestPlayLevelKey", n}};
}

const char* kOpenLevel = "wait 0.5\nclick MainMenu/PlayButton\nwait 1.5\n";
const char* kOpenList = "wait 0.5\nclick MainMenu/LevelSelectButton\nwait 1.5\n";

TEST(ScreensLockedLevel, APressShakesTheTileAndTheLevelStaysLocked) {
  Game game("locked_press");
  const auto run = game.RunLines(std::string(kOpenList) + "screenshot " + game.Shot("before") +
                                     "\nclick LevelCell_6/LockedPress\nwait 0.05\nscreenshot " +
                                     game.Shot("shaking") + "\ndump\nwait 0.5\nscreenshot " +
                                     game.Shot("after") + "\ndump\nquit\n",
                                 At(5));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2u);
  for (const auto& d : run.dumps) {
    EXPECT_EQ(Screen(d), "list");
    EXPECT_TRUE(d["ui"]["loadedLevel"].is_null());
    EXPECT_EQ(d["prefs"]["BiggestPlayLevelKey"], 5);
  }
  const Picture before(game.Shot("before")), shaking(game.Shot("shaking")), after(game.Shot("after"));
  ASSERT_TRUE(before.IsLoaded() && shaking.IsLoaded() && after.IsLoaded());
  // Only the one tile moves, and it comes back to its place. The right-hand column holds
  // level 6 between 3 (done) and 9 (locked); the medal of level 5 beside it is animated.
  const int column = 500;
  int x0 = before.Width(), x1 = -1, y0 = before.Height(), y1 = -1, moved = 0;
  for (int y = 0; y < before.Height(); ++y)
    for (int x = column; x < before.Width(); ++x)
      if (!Near(before.At(x, y), shaking.At(x, y))) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      } else if (!Near(before.At(x, y), after.At(x, y))) {
        ++moved;
      }
  ASSERT_GE(x1, 0) << "the tile is off its place while it shakes";
  EXPECT_LT(x1 - x0, 240) << "one tile wide";
  EXPECT_LT(y1 - y0, 240) << "one tile high";
  EXPECT_EQ(moved, 0) << "back in its place";
}

struct ClosedEarlyCase {
  const char* name;
  int level;
  std::string press;  // script lines up to the rewarded video
  const char* notice;
  const char* screenAfter;
};

TEST(ScreensNotice, AVideoClosedEarlySaysWhatItWouldHavePaidFor) {
  const ClosedEarlyCase cases[] = {
      {"the bar's hint", 3, std::string(kOpenLevel) + "click GamePlay/HintButton\n",
       "Watch the whole video to get your hint", "play"},
      {"the bar's skip", 3, std::string(kOpenLevel) + "click GamePlay/SkipButton\n",
       "Watch the whole video to skip the level", "play"},
      {"the lose popup's skip", 3,
       std::string(kOpenLevel) + "wait 0.1\n", "Watch the whole video to skip the level", "lose"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool isLosePopup = std::string(c.screenAfter) == "lose";
    Game game(std::string("notice_") + (isLosePopup ? "lose" : c.press.find("Hint") != std::string::npos ? "hint" : "skip"),
              isLosePopup ? e2e_screens::LevelMap{{3, "lose"}} : e2e_screens::LevelMap{});
    std::string press = c.press;
    if (isLosePopup) press += "turn Spin1 90\nwait 5\nclick LosePopup/SkipButton\n";
    // The test video runs five seconds and is then closed without its reward.
    const auto run = game.RunLines("set ads.reward 0\n" + press + "wait 0.1\ndump\nwait 5.3\ndump\nscreenshot " +
                                       game.Shot("notice") + "\nwait 3\ndump\nquit\n",
                                   At(c.level));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 3u);
    EXPECT_EQ(Screen(run.dumps[0]), "ad");
    EXPECT_EQ(run.dumps[0]["ui"]["notice"], "") << "nothing before the video closes";
    EXPECT_EQ(Screen(run.dumps[1]), c.screenAfter);
    EXPECT_EQ(run.dumps[1]["ui"]["notice"], c.notice);
    EXPECT_EQ(run.dumps[1]["ui"]["loadedLevel"], "Level_3") << "nothing was paid out";
    EXPECT_EQ(run.dumps[2]["ui"]["notice"], "") << "the notice goes by itself";
    const Picture shot(game.Shot("notice"));
    ASSERT_TRUE(shot.IsLoaded());
    // The notice's pill (620 x 72, its middle 375 above the bottom) with cream letters.
    const int top = shot.Height() - 375 - 36;
    EXPECT_EQ(shot.At(70, top + 36), Hex(0x1B2238)) << "the pill's left end";
    int letters = 0;
    for (int x = 60; x < 660; ++x)
      if (Near(shot.At(x, top + 36), Hex(0xFFF6E5), 40)) ++letters;
    EXPECT_GT(letters, 40) << "the line is written on it";
    for (const int x : {50, 670}) EXPECT_FALSE(Near(shot.At(x, top + 36), Hex(0xFFF6E5), 40)) << "fits its pill";
  }
}

TEST(ScreensBar, AfterTheHintTheOtherButtonsCloseUp) {
  Game game("bar_after_hint", e2e_screens::kGameLevels);
  const auto run = game.RunLines(std::string(kOpenLevel) + "dump\nscreenshot " + game.Shot("before") +
                                     "\nclick GamePlay/HintButton\nwait 6\ndump\nscreenshot " +
                                     game.Shot("after") + "\nquit\n",
                                 At(3));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_TRUE(run.dumps[0]["ui"]["hint"]);
  EXPECT_FALSE(run.dumps[1]["ui"]["hint"]) << "the paid hint takes its button away";
  const Picture before(game.Shot("before")), after(game.Shot("after"));
  ASSERT_TRUE(before.IsLoaded() && after.IsLoaded());
  // Along the row through the buttons' faces: a button where one should be, the sky between.
  struct Row {
    const Picture* shot;
    std::vector<int> buttons;
    std::vector<int> sky;
  };
  // Four buttons 172 apart about the middle, then three once the hint has gone.
  const Row rows[] = {{&before, {102, 274, 446, 618}, {188, 360, 532}},
                      {&after, {188, 360, 532}, {274, 446}}};
  for (const Row& r : rows) {
    const Picture& p = *r.shot;
    int y = -1;
    for (int row = p.Height() / 2; row < p.Height() && y < 0; ++row)
      if (Near(p.At(r.buttons.back(), row), Hex(0xFF9F1C), 30)) y = row + 40;
    ASSERT_GE(y, 0) << "the orange skip button";
    const auto isSky = [&](int x) { return Near(p.At(x, y), p.At(2, y), 14); };
    for (const int x : r.buttons)
      for (const int dx : {-40, -20, 20, 40}) EXPECT_FALSE(isSky(x + dx)) << "a button at " << x + dx;
    for (const int x : r.sky) EXPECT_TRUE(isSky(x)) << "no button at " << x;
  }
}

TEST(ScreensList, WithNoPromotionTheListEndsAtItsLastRow) {
  Game game("list_end");
  // Dragged up far past the end: the list stops at its last position.
  const auto run = game.RunLines(std::string(kOpenList) + "drag 360 1000 360 200 0.3\ndrag 360 1000 360 200 0.3\n"
                                     "drag 360 1000 360 200 0.3\ndrag 360 1000 360 200 0.3\nwait 2\ndump\nscreenshot " +
                                     game.Shot("end") + "\nquit\n",
                                 At(5));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto& d = run.dumps.back();
  ASSERT_EQ(Screen(d), "list");
  const auto& visible = d["list"]["visibleLevels"];
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(visible.back(), 30) << "the last row is in view";
  const Picture end(game.Shot("end"));
  ASSERT_TRUE(end.IsLoaded());
  // The viewport ends 120 units above the bottom (the banner's band); the last row's tiles
  // reach to within the list's end margin of it, where an empty promotion row was before.
  const int viewportBottom = end.Height() - 120;
  int lowestTile = -1;
  for (int y = viewportBottom - 1; y > viewportBottom - 400 && lowestTile < 0; --y)
    if (!Near(end.At(130, y), Hex(0x2E3A59), 6)) lowestTile = y;
  ASSERT_GE(lowestTile, 0);
  EXPECT_GT(lowestTile, viewportBottom - 150) << "no empty row below the last one";
}

}  // namespace
