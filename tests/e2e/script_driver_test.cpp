// The automation driver as a player's bug report would use it: scripts in, dumps out.
#include <gtest/gtest.h>

#include "app/script.h"
#include "run_game.h"

namespace {

using spinsight::app::ParseScript;

// Scripts are checked here in two stages. The parsing tests call ParseScript directly and compare
// the exact error text or the resulting commands, with no game started. The run tests launch the
// binary on a data folder of their own and judge it by exit code, error output and dumps: a line
// that does not parse stops everything before the first frame, while a command that fails during
// play stops the run at its line and keeps the earlier dumps. The last test starts the binary
// through a shell instead, without the headless option.
struct BadLine {
  const char* script;
  const char* error;
};

TEST(ScriptParsing, FirstBadLineIsNamedWithItsNumber) {
  const BadLine cases[] = {
      {"wait 1\nfly 3 4\n", "line 2: unknown command 'fly'"},
      {"# comment\n\nwait\n", "line 3: expected 'wait SECONDS'"},
      {"tap 10\n", "line 1: expected 'tap X Y'"},
      {"tap 10 abc\n", "line 1: 'abc' is not a number; expected 'tap X Y'"},
      {"drag 1 2 3 4\n", "line 1: expected 'drag X1 Y1 X2 Y2 SECONDS'"},
      {"wait -1\n", "line 1: a time cannot be negative"},
      {"turn Spin1\n", "line 1: expected 'turn SPIN DEGREES [SECONDS]'"},
      {"turn Spin1 90 0.3 7\n", "line 1: expected 'turn SPIN DEGREES [SECONDS]'"},
      {"set ads.fill\n", "line 1: expected 'set NAME VALUE'"},
      {"dump now\n", "line 1: expected 'dump'"},
      {"key\n", "line 1: expected 'key [Shift+]NAME'"},
      {"key Tab Tab\n", "line 1: expected 'key [Shift+]NAME'"},
      {"dump\nkey Nokey\n", "line 2: unknown key 'Nokey'"},
      {"key Shift+\n", "line 1: unknown key 'Shift+'"},
      {"pad\n", "line 1: expected 'pad BUTTON'"},
      {"pad z\n", "line 1: unknown gamepad button 'z'"},
      {"frames\n", "line 1: expected 'frames COUNT'"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseScript(c.script);
    // An empty optional must not be dereferenced below, so a script that parses by mistake ends
    // the test here and the remaining cases do not run.
    ASSERT_TRUE(parsed.error.has_value()) << c.script;
    EXPECT_EQ(*parsed.error, c.error) << c.script;
  }
}

// Times and frame counts that would hang the run, wrap a frame count or mean nothing are bad
// lines.
TEST(ScriptParsing, TimesOutsideZeroToTheLimitAreBadLines) {
  // The limit applies to the number that is a time: the only one of wait, the fifth of drag, the
  // third of turn. 1e9 is a number over the limit, but 1e39 is past the largest float, about
  // 3.4e38, and is reported as no number at all. The frame limit matches the time limit, as 600 s
  // at 60 frames a second is 36000 frames.
  const BadLine cases[] = {
      {"wait 1e9\n", "line 1: a time cannot be more than 600 seconds"},
      {"wait 600.5\n", "line 1: a time cannot be more than 600 seconds"},
      {"dump\ndrag 0 0 1 1 3e7\n", "line 2: a time cannot be more than 600 seconds"},
      {"drag 0 0 1 1 1e9\n", "line 1: a time cannot be more than 600 seconds"},
      {"turn Spin1 90 1e7\n", "line 1: a time cannot be more than 600 seconds"},
      {"turn Spin1 90 -0.5\n", "line 1: a time cannot be negative"},
      {"drag 0 0 1 1 -2\n", "line 1: a time cannot be negative"},
      {"wait inf\n", "line 1: 'inf' is not a number; expected 'wait SECONDS'"},
      {"wait nan\n", "line 1: 'nan' is not a number; expected 'wait SECONDS'"},
      {"wait 1e39\n", "line 1: '1e39' is not a number; expected 'wait SECONDS'"},
      {"frames -1\n", "line 1: a frame count is a whole number from 0 to 36000"},
      {"frames 1.5\n", "line 1: a frame count is a whole number from 0 to 36000"},
      {"frames 36001\n", "line 1: a frame count is a whole number from 0 to 36000"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseScript(c.script);
    ASSERT_TRUE(parsed.error.has_value()) << c.script;
    EXPECT_EQ(*parsed.error, c.error) << c.script;
  }
  // The limit itself is a time, and degrees are no time.
  const auto fine = ParseScript("wait 600\ndrag 0 0 1 1 600\nturn Spin1 1e7 600\n");
  // The message after the arrows is built only when the check fails, so the error is dereferenced
  // only when there is one.
  EXPECT_FALSE(fine.error) << *fine.error;
}

TEST(ScriptParsing, CommentsBlanksAndOptionalNumbers) {
  // Five lines give three commands: the comment and the blank line yield none, the comment after
  // the first turn is dropped, and the final quit is accepted without a newline.
  const auto parsed = ParseScript("  # only a comment\n\nturn Spin2 -90   # back\nturn Spin1 45 1.5\nquit");
  ASSERT_FALSE(parsed.error) << *parsed.error;
  ASSERT_EQ(parsed.commands.size(), 3u);
  EXPECT_EQ(parsed.commands[0].line, 3);
  EXPECT_EQ(parsed.commands[0].text, "Spin2");
  // Seconds that are left out are not filled in with a default: the list holds the degrees alone,
  // so its length tells the two forms of turn apart.
  EXPECT_EQ(parsed.commands[0].numbers, std::vector<float>{-90});
  EXPECT_EQ(parsed.commands[1].numbers, (std::vector<float>{45, 1.5f}));
}

TEST(ScriptParsing, KeysTakeAShiftAndPadButtonsTheirOwnNames) {
  const auto parsed = ParseScript("key Shift+Tab\nkey Return\npad leftshoulder\n");
  ASSERT_FALSE(parsed.error) << *parsed.error;
  ASSERT_EQ(parsed.commands.size(), 3u);
  // The Shift+ prefix is taken off the key's name and kept as a flag.
  EXPECT_EQ(parsed.commands[0].text, "Tab");
  EXPECT_TRUE(parsed.commands[0].isShift);
  EXPECT_EQ(parsed.commands[1].text, "Return");
  EXPECT_FALSE(parsed.commands[1].isShift);
  EXPECT_EQ(parsed.commands[2].kind, spinsight::app::ScriptCommand::Kind::Pad);
}

TEST(ScriptRun, MalformedScriptStopsBeforeTheGameWithExitTwo) {
  const auto dir = e2e::FreshDataDir("malformed");
  // The first two lines are valid and would print a dump if commands ran as they were read; the
  // bad third line must prevent that.
  const auto r = e2e::RunGame(dir, "wait 0.1\ndump\ntap 1 two\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 3: 'two' is not a number"), std::string::npos) << r.err;
  EXPECT_TRUE(r.Dumps().empty()) << "nothing runs when a line is bad";
}

TEST(ScriptRun, ATimePastTheLimitStopsBeforeTheGameWithExitTwo) {
  const auto dir = e2e::FreshDataDir("endless");
  const auto r = e2e::RunGame(dir, "dump\nwait 1e9\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 2: a time cannot be more than 600 seconds"), std::string::npos) << r.err;
  EXPECT_TRUE(r.Dumps().empty());
}

struct RefusedClick {
  const char* name;
  const char* options;
  const char* button;
  const char* error;
};

TEST(ScriptRun, AClickThatCannotLandStopsTheRunAtItsLine) {
  // Both scripts parse, so the failure comes during play. The second case sets FirstOpenKey to 0
  // because a first launch would go into level 1 and never show the menu's buttons.
  const RefusedClick cases[] = {
      {"missing", "", "NoSuchButton", "line 3: no active, interactable button 'NoSuchButton'"},
      // The menu's switches are shrunk to nothing until the settings group opens.
      {"shrunk", "--pref FirstOpenKey=0", "MainMenu/MusicButton",
       "line 3: button 'MainMenu/MusicButton' has no area on screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = e2e::FreshDataDir(std::string("refused_") + c.name);
    const auto r = e2e::RunGame(dir, std::string("wait 0.2\ndump\nclick ") + c.button + "\ndump\n", c.options);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    // The dump before the click was printed and the one after it was not, which shows that the run
    // ended at the click.
    EXPECT_EQ(r.Dumps().size(), 1u);
  }
}

TEST(ScriptRun, WaitRunsSimulatedFramesAndDumpCarriesTimeFrameAndPrefs) {
  const auto dir = e2e::FreshDataDir("dump");
  const auto r = e2e::RunGame(dir, "wait 0.45\ndump\nwait 1\ndump\n",
                              "--pref CurrentLevelKey=5 --pref Greeting=hello");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u) << r.out;
  // At 60 frames a second, 0.45 s is 27 frames, and the further second adds 60 to give 87.
  EXPECT_EQ(dumps[0]["frame"], 27);
  EXPECT_NEAR(dumps[0]["time"].get<double>(), 0.45, 1e-9);
  EXPECT_EQ(dumps[1]["frame"], 87);
  EXPECT_EQ(dumps[0]["prefs"]["Greeting"], "hello");
  EXPECT_TRUE(dumps[0]["log"].is_array());
  EXPECT_TRUE(dumps[1]["log"].empty() || dumps[1]["log"] != dumps[0]["log"])
      << "each dump carries only the lines since the one before";
}

// A window's real clock may take several frames to pass a wait; `frames` counts frames.
TEST(ScriptRun, FramesRunsThatManyFrames) {
  const auto r = e2e::RunGame(e2e::FreshDataDir("frames"), "frames 0\ndump\nframes 1\ndump\nframes 4\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 3u) << r.out;
  // Differences are compared, so any frames that passed before the first dump do not matter. The
  // script's own frames 0 also shows that zero is a valid count.
  EXPECT_EQ(dumps[1]["frame"].get<int>() - dumps[0]["frame"].get<int>(), 1);
  EXPECT_EQ(dumps[2]["frame"].get<int>() - dumps[1]["frame"].get<int>(), 4);
}

// Drivers that send real input (the browser test) aim by these: a plain press at a spin's grip
// holds the spin, and a tap in a button's box presses the button.
TEST(ScriptRun, PlacesInADumpAreWherePressesLand) {
  // The first run only learns where things are; the second, in a separate data folder, presses
  // there. Both wait 2 s on a first launch, so the positions read in one hold in the other.
  const auto look = e2e::RunGame(e2e::FreshDataDir("places"), "wait 2\ndump\nset dump.places 1\ndump\n");
  ASSERT_EQ(look.exitCode, 0) << look.err;
  const auto dumps = look.Dumps();
  ASSERT_EQ(dumps.size(), 2u) << look.out;
  EXPECT_FALSE(dumps[0].contains("places")) << "only when asked for";
  const auto& places = dumps[1]["places"];
  const auto grab = places["spins"]["Spin1"]["grab"];
  const auto box = places["buttons"]["Main/Canvas/LevelBar/GamePlay/LevelListButton"];
  // The grip is one point, x then y. The box is two opposite corners, x then y for each.
  ASSERT_EQ(grab.size(), 2u) << places;
  ASSERT_EQ(box.size(), 4u) << places;
  const auto at = [](float x, float y) { return std::to_string(x) + " " + std::to_string(y); };
  // The tap goes to the middle of the box: corners 10, 20 and 50, 40 would give 30, 30. The first
  // dump stands between press and release because the spin counts as held only while the press
  // lasts, and the release must come before the tap so that the two are separate gestures.
  const auto r = e2e::RunGame(
      e2e::FreshDataDir("places_pressed"),
      "wait 2\npress " + at(grab[0], grab[1]) + "\ndump\nrelease " + at(grab[0], grab[1]) + "\nwait 1\ntap " +
          at((box[0].get<float>() + box[2].get<float>()) / 2, (box[1].get<float>() + box[3].get<float>()) / 2) +
          "\nwait 1\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto pressed = r.Dumps();
  ASSERT_EQ(pressed.size(), 2u) << r.out;
  EXPECT_EQ(pressed[0]["spins"][0]["held"], true);
  EXPECT_EQ(pressed[1]["screen"], "list");
}

TEST(ScriptRun, UnknownControlIsAnError) {
  const auto dir = e2e::FreshDataDir("control");
  const auto r = e2e::RunGame(dir, "set warp.speed 9\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 1: unknown control 'warp.speed'"), std::string::npos) << r.err;
}

TEST(ScriptRun, ScreenshotWritesThePicture) {
  const auto dir = e2e::FreshDataDir("shot");
  const auto png = dir / "shot.png";
  const auto r = e2e::RunGame(dir, "wait 0.1\nscreenshot " + png.string() + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string bytes = e2e::Slurp(png);
  // A PNG file opens with an eight-byte signature whose first byte is not a letter, so the name is
  // read from index 1. The size check also keeps substr within the string.
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

}  // namespace

namespace {

TEST(NoDisplay, WindowedStartSaysSoInOneLineAndNamesHeadless) {
  const auto dir = e2e::FreshDataDir("nodisplay");
  const auto errFile = dir / "err.txt";
  // Unsetting the two display variables leaves no display server to find, and unsetting the SDL
  // one keeps a driver chosen in the caller's environment, such as dummy, from letting the window
  // open anyway. The quotes hold paths with spaces together, and the error output goes to a file
  // to be read afterwards.
  const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '") +
                          SPINSIGHT_BINARY + "' --data-dir '" + dir.string() + "' 2>'" +
                          errFile.string() + "' </dev/null";
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, not an exit code, and WEXITSTATUS has a meaning only after
  // a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  const std::string err = e2e::Slurp(errFile);
  // One newline means exactly one complete line, so any extra library warning on the error output
  // fails the test too.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

}  // namespace
