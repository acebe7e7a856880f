// What a player sees of the level caption and of the result popup's board, through the game
// binary on the game's own levels, probed in its screenshots and dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "run_game.h"
#include "screens_picture.h"
#include "screens_rig.h"

namespace {

using e2e_screens::Game;
using e2e_screens::Hex;
using e2e_screens::kGameLevels;
using e2e_screens::Picture;
using e2e_screens::Screen;

std::map<std::string, std::string> At(int level) {
  const std::string n = std::to_string(level);
  return {{"FirstOpenKey", "0"}, {"CurrentLevelKey", n}, {"BiggestPlayLevelKey", n}};
}

// The caption's ink #1B2238, white, or a blend of the two (the letters' soft edges).
bool IsInkOrLetter(const e2e_screens::Rgb& c) {
  const double r = (c.r - 0x1B) / double(255 - 0x1B), g = (c.g - 0x22) / double(255 - 0x22),
               b = (c.b - 0x38) / double(255 - 0x38);
  return std::max({r, g, b}) - std::min({r, g, b}) < 0.06 && std::min({r, g, b}) > -0.02;
}

const char* kOpenLevel = "wait 0.5\nclick MainMenu/PlayButton\nwait 1.5\n";

// The level checker's winning line of level `id`, as script lines.
std::string WinningLine(int id) { return e2e::CheckerSolution(id); }

// One frame a line, `count` times, each followed by `after`.
std::string EachFrame(int count, const std::string& after) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "wait 0.0167\n" + after;
  return lines;
}

TEST(ScreensCaption, TheLevelCaptionIsOpaqueOverEveryBackground) {
  // Level 2 has clouds behind the caption, level 3 a sparkle between "LEVEL" and its number.
  for (const int level : {2, 3}) {
    SCOPED_TRACE(level);
    Game game("caption_" + std::to_string(level), kGameLevels);
    const auto run = game.RunLines(std::string(kOpenLevel) + "dump\nscreenshot " +
                                   game.Shot("play") + "\nquit\n", At(level));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(Screen(run.dumps.back()), "play");
    const Picture shot(game.Shot("play"));
    ASSERT_TRUE(shot.IsLoaded());
    // Above and below the words, and in the gap between them: the caption's own ink.
    for (const int y : {46, 114})
      for (int x = 250; x <= 470; x += 20) EXPECT_EQ(shot.At(x, y), Hex(0x1B2238)) << x << ", " << y;
    // Through the words: only the ink, the white of the letters and their blends.
    for (int y = 62; y <= 98; y += 4)
      for (int x = 230; x <= 490; ++x)
        EXPECT_TRUE(IsInkOrLetter(shot.At(x, y))) << shot.At(x, y) << " at " << x << ", " << y;
  }
}

TEST(ScreensBoard, OutsideTheBoardIsCoveredFromThePopupsFirstFrame) {
  Game game("board_cover", kGameLevels);
  const std::string line = WinningLine(3);
  ASSERT_FALSE(line.empty());
  // First the frame the popup opens on, then a screenshot of that very frame.
  const int frames = 240;
  const auto scan = game.RunLines(kOpenLevel + line + "wait 1.5\n" + EachFrame(frames, "dump\n"), At(3));
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  int opening = -1;
  for (int i = 0; i < static_cast<int>(scan.dumps.size()) && opening < 0; ++i)
    if (Screen(scan.dumps[static_cast<std::size_t>(i)]) == "win") opening = i;
  ASSERT_GE(opening, 0) << "the win popup opens within four seconds of the last turn";
  const auto shot = game.RunLines(kOpenLevel + line + "wait 1.5\n" + EachFrame(opening + 1, "") +
                                      "dump\nscreenshot " + game.Shot("first") + "\nquit\n",
                                  At(3));
  ASSERT_EQ(shot.exitCode, 0) << shot.err;
  ASSERT_EQ(Screen(shot.dumps.back()), "win");
  const Picture first(game.Shot("first"));
  ASSERT_TRUE(first.IsLoaded());
  const auto& box = shot.dumps.back()["ui"]["resultBoard"]["board"];
  const int top = box[1].get<int>(), bottom = box[3].get<int>();
  // The lower disc of level 3 sits below the board; the sky beside and above it.
  const std::pair<int, int> outside[] = {{360, bottom + 150}, {360, bottom + 300}, {20, 400},
                                         {700, 400}, {30, top - 40}};
  for (const auto& [x, y] : outside) EXPECT_EQ(first.At(x, y), Hex(0x101628)) << x << ", " << y;
}

TEST(ScreensBoard, TheWinDecorationsHangInsideTheBoardAndApart) {
  // Where the levels put them, the rainbow was cut by the board's edge on level 5 and the
  // bunting lay over the moon on level 3.
  for (const int level : {3, 5}) {
    SCOPED_TRACE(level);
    Game game("board_deco_" + std::to_string(level), kGameLevels);
    const std::string line = WinningLine(level);
    ASSERT_FALSE(line.empty());
    const auto run = game.RunLines(kOpenLevel + line + "wait 3.5\ndump\nscreenshot " +
                                       game.Shot("board") + "\nquit\n", At(level));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto& d = run.dumps.back();
    ASSERT_TRUE(d["ui"].contains("resultBoard")) << Screen(d);
    const auto& board = d["ui"]["resultBoard"]["board"];
    const auto& decorations = d["ui"]["resultBoard"]["decorations"];
    ASSERT_EQ(decorations.size(), 2u) << "rainbow and bunting";
    // Inside the frame's border (16 of its 520 units).
    const double inset = 0.03 * (board[2].get<double>() - board[0].get<double>());
    for (const auto& r : decorations) {
      EXPECT_GE(r[0].get<double>(), board[0].get<double>() + inset) << r;
      EXPECT_GE(r[1].get<double>(), board[1].get<double>() + inset) << r;
      EXPECT_LE(r[2].get<double>(), board[2].get<double>() - inset) << r;
      EXPECT_LE(r[3].get<double>(), board[3].get<double>() - inset) << r;
      // In the board's top quarter, clear of the sun or moon of the level's sky below it.
      EXPECT_LE(r[3].get<double>(),
                board[1].get<double>() + 0.3 * (board[3].get<double>() - board[1].get<double>()))
          << r;
    }
    const auto& a = decorations[0];
    const auto& b = decorations[1];
    const bool isApart = a[2].get<double>() <= b[0].get<double>() || b[2].get<double>() <= a[0].get<double>();
    EXPECT_TRUE(isApart) << a << " " << b;
    // And they are drawn there: the middle of each is not the plain sky beside it.
    const Picture shot(game.Shot("board"));
    ASSERT_TRUE(shot.IsLoaded());
    for (const auto& r : decorations) {
      const int y = static_cast<int>((r[1].get<double>() + r[3].get<double>()) / 2);
      const int x0 = static_cast<int>(r[0].get<double>()), x1 = static_cast<int>(r[2].get<double>());
      int coloured = 0;
      for (int x = x0; x < x1; ++x)
        if (!e2e_screens::Near(shot.At(x, y), shot.At(x0 - 4, y), 24)) ++coloured;
      EXPECT_GT(coloured, (x1 - x0) / 10) << r;
    }
  }
}

}  // namespace
