// The rating prompt: after which wins it opens, its first second, and the rate button.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/link_opener.h"
#include "engine/ui/image.h"
#include "ui_screens_rig.h"

namespace {

using screens_test::Returning;
using screens_test::Screens;

// Goes through the controller's instance, so it may be called only while a Screens is alive.
bool PromptShows() {
  return Screens::Shows(spinsight::RateController::instance->ratePopup);
}

// Wins `level` and waits until the prompt would have opened (0.75 s after the popup).
void WinAndWait(Screens& s, int level) {
  s.Play(level);
  s.Finish(true);
  // 48 frames, three more than the 45 that make up 0.75 s.
  s.RunFor(0.8);
}

TEST(UiRate, OpensAfterTheWinsOfLevelsFiveAndFifteenOnly) {
  struct Case {
    int won;
    int storedRateLevel;  // -1: no key
    int storedHasRate;    // -1: no key
    bool isShown;
  };
  const Case cases[] = {
      {5, -1, -1, true},  {15, -1, -1, true}, {15, 6, 0, true},  {4, -1, -1, false},
      {6, -1, -1, false}, {14, -1, -1, false}, {16, -1, -1, false}, {29, -1, -1, false},
      {5, 6, -1, false},  // a replay of level 5
      {15, 16, -1, false},
      {5, -1, 1, false},  // rated before
      {5, -1, 2, true},   // only 1 reads as rated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "won " << c.won << " rateLevel " << c.storedRateLevel
                                    << " hasRate " << c.storedHasRate);
    // The biggest level is given separately, so a win of level 5 here is by a player who has
    // already been as far as 20.
    auto prefs = Returning(c.won, 20);
    // A -1 leaves the key out of the store instead of writing it, so the game's own defaults are
    // exercised.
    if (c.storedRateLevel >= 0) prefs["RateLevelKey"] = c.storedRateLevel;
    if (c.storedHasRate >= 0) prefs["HasRateKey"] = c.storedHasRate;
    Screens s(prefs);
    s.Frames(2);
    WinAndWait(s, c.won);
    EXPECT_EQ(PromptShows(), c.isShown);
    // Opening stores the level after the one won: a win of 5 leaves 6, the very value the replay
    // row starts from. Otherwise the stored value stays, and a missing key reads as 0.
    const int expectedRateLevel = c.isShown ? c.won + 1 : std::max(c.storedRateLevel, 0);
    EXPECT_EQ(s.store.GetInt("RateLevelKey", 0), expectedRateLevel);
  }
}

TEST(UiRate, OpensThreeQuartersOfASecondAfterTheWinPopupOverTheDimLayer) {
  Screens s(Returning(5));
  s.Frames(2);
  s.Play(5);
  s.Finish(true);
  // 43 frames, then 3 more: the opening at frame 45 falls between the two looks.
  s.RunFor(0.72);
  EXPECT_FALSE(PromptShows());
  s.RunFor(0.05);
  EXPECT_TRUE(PromptShows());
  EXPECT_TRUE(Screens::Shows(s.Ui().panelPopup));
  EXPECT_TRUE(Screens::Shows(s.Ui().winPopup)) << "on top of the win popup";
}

TEST(UiRate, RefusesToCloseInItsFirstSecond) {
  Screens s(Returning(5));
  s.Frames(2);
  WinAndWait(s, 5);
  ASSERT_TRUE(PromptShows());
  // The click takes two more frames, so its release comes at about 0.98 s, just inside the
  // refusal. A longer wait here would break the test.
  s.RunFor(0.9);  // about 0.95 s after it opened
  s.Click("Canvas/RatePrompt/RatePopup/CloseButton");
  EXPECT_TRUE(PromptShows());
  s.RunFor(0.1);
  s.Click("Canvas/RatePrompt/RatePopup/CloseButton");
  EXPECT_FALSE(PromptShows());
  s.RunFor(0.25);
  EXPECT_FALSE(Screens::Shows(s.Ui().panelPopup)) << "the dim layer went with it";
  // The default of -1 tells a key never written from one holding 0.
  EXPECT_EQ(s.store.GetInt("HasRateKey", -1), -1) << "closing is not rating";
}

TEST(UiRate, RatingEarlyOpensTheStoreAndRecordsItButClosesOnlyLater) {
  Screens s(Returning(5));
  s.Frames(2);
  WinAndWait(s, 5);
  s.RunFor(0.5);
  s.Click("Canvas/RatePrompt/RatePopup/RateButton");
  EXPECT_EQ(s.store.GetInt("HasRateKey", -1), 1);
  EXPECT_EQ(s.context.links->History().size(), 1u);
  EXPECT_EQ(s.CountLines("Rate"), 1);
  EXPECT_TRUE(PromptShows()) << "still in its first second";
  // Brings the prompt to about 1.2 s. The second press opens the link again, hence two entries in
  // the history, and this time it also closes the prompt.
  s.RunFor(0.6);
  s.Click("Canvas/RatePrompt/RatePopup/RateButton");
  EXPECT_FALSE(PromptShows());
  EXPECT_EQ(s.context.links->History().size(), 2u);
}

// The popup is closed after 3 frames, long before the check is due at 45, so the check must not
// depend on the popup staying open.
TEST(UiRate, ClosingTheWinPopupEarlyDoesNotCancelTheCheck) {
  Screens s(Returning(15));
  s.Frames(2);
  s.Play(15);
  s.Finish(true);
  s.Frames(3);
  s.Ui().winPopup->OnClose();
  s.RunFor(0.8);
  EXPECT_TRUE(PromptShows());
}

}  // namespace
