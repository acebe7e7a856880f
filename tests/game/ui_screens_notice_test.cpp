// The notice line over the game: its messages fit the pill, and it goes by itself.
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/notice.h"
#include "ui_screens_rig.h"

namespace {

using screens_test::Screens;
using spinsight::Notice;

TEST(UiNotice, EachMessageFitsOnOneLineOfThePill) {
  Screens s;
  ASSERT_TRUE(s.isLoaded);
  s.Frame();
  Notice* notice = s.Ui().notice;
  ASSERT_NE(notice, nullptr);
  for (const char* message : {Notice::kWatchForHint, Notice::kWatchForSkip}) {
    SCOPED_TRACE(message);
    notice->Show(message);
    s.Frame();
    const float room = notice->label->GetNode()->GetComponent<engine::RectTransform>()->CanvasRect().width;
    EXPECT_LE(notice->label->PreferredSize().x, room);
    EXPECT_FALSE(notice->label->wrapping);
  }
}

TEST(UiNotice, ItFadesInStaysAndGoesByItself) {
  Screens s;
  ASSERT_TRUE(s.isLoaded);
  s.Frame();
  Notice* notice = s.Ui().notice;
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->Showing(), "");
  notice->Show(Notice::kWatchForHint);
  s.RunFor(Notice::kFadeTime + 0.05);
  EXPECT_EQ(notice->Showing(), "Watch the whole video to get your hint");
  EXPECT_FLOAT_EQ(notice->group->alpha, 1);
  s.RunFor(Notice::kHoldTime - 0.1);
  EXPECT_FLOAT_EQ(notice->group->alpha, 1) << "still up";
  // A second one starts over rather than being cut short by the first one's fade.
  notice->Show(Notice::kWatchForSkip);
  s.RunFor(Notice::kFadeTime + 0.3);
  EXPECT_EQ(notice->Showing(), "Watch the whole video to skip the level");
  EXPECT_FLOAT_EQ(notice->group->alpha, 1);
  s.RunFor(Notice::kHoldTime + Notice::kFadeTime + 0.1);
  EXPECT_EQ(notice->Showing(), "");
}

}  // namespace
