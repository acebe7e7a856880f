// The records of the level list and the look of each level button.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/anim/bone_follower.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/platform/data_folder.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "services/ads_infor.h"
#include "services/qu_crossinstall.h"
#include "ui/level_row_cell_view.h"
#include "ui/list_data.h"
#include "ui_list_harness.h"

namespace {

using listtest::ListWorld;
using listtest::Progress;
using spinsight::LevelCellView;
using Look = LevelCellView::Look;

// The node's origin in canvas space: the translation part of its matrix, which makes nodes under
// different parents comparable.
engine::Vec2 CanvasPoint(const engine::Node* node) {
  const engine::Affine m = engine::UiLayout::InCanvas(*node).matrix;
  return {m.tx, m.ty};
}

// Checks what the player sees of one look.
void ExpectLook(const LevelCellView& cell, Look look) {
  // A fatal check leaves only this helper; the calling test goes on.
  ASSERT_NE(cell.bg, nullptr);
  const engine::Node* number = cell.itemLevelIdText->GetNode();
  EXPECT_EQ(cell.itemLevelIdText->text, std::to_string(cell.ID));
  switch (look) {
    case Look::Current:
      // The current level swaps its plain background for the badge, and the number has to move
      // along with it, since a child of the inactive background would not be seen.
      EXPECT_FALSE(cell.bg->GetNode()->ActiveSelf());
      EXPECT_TRUE(cell.bgPlaying->ActiveInHierarchy());
      EXPECT_TRUE(cell.textFollow->enabled);
      EXPECT_EQ(number->Parent(), cell.bgPlaying);
      EXPECT_TRUE(cell.button->IsInteractable());
      break;
    // Done and Locked share the plain background and differ in two things only: the sprite, and
    // whether the button can be pressed.
    case Look::Done:
    case Look::Locked:
      EXPECT_TRUE(cell.bg->GetNode()->ActiveInHierarchy());
      EXPECT_FALSE(cell.bgPlaying->ActiveSelf());
      EXPECT_FALSE(cell.textFollow->enabled);
      EXPECT_EQ(number->Parent(), cell.bg->GetNode());
      EXPECT_EQ(cell.bg->sprite, look == Look::Done ? cell.spriteDone : cell.spriteLock);
      EXPECT_EQ(cell.button->IsInteractable(), look == Look::Done);
      break;
  }
}

// One state of progress and the look it must give to one level.
struct LookCase {
  const char* name;
  int biggest;
  bool isWinAll;
  int id;
  Look look;
};

// Below the furthest level is done, the furthest itself is current, and anything beyond is locked.
// The all-won mark changes just one case: with 30 reached it turns level 30 from current to done,
// while with 12 reached level 12 stays current.
const LookCase kLooks[] = {
    {"fresh progress: level 1 is the one to play", 1, false, 1, Look::Current},
    {"fresh progress: level 2 is locked", 1, false, 2, Look::Locked},
    {"fresh progress: level 30 is locked", 1, false, 30, Look::Locked},
    {"below the furthest level: done", 12, false, 11, Look::Done},
    {"the furthest level", 12, false, 12, Look::Current},
    {"beyond the furthest level", 12, false, 13, Look::Locked},
    {"all reached, not all won: level 29 done", 30, false, 29, Look::Done},
    {"all reached, not all won: level 30 to play", 30, false, 30, Look::Current},
    {"all won: level 30 done too", 30, true, 30, Look::Done},
    {"the all-won mark alone does not finish level 12", 12, true, 12, Look::Current},
};

TEST(ListLooks, EachLevelShowsTheLookOfTheProgress) {
  for (const LookCase& c : kLooks) {
    SCOPED_TRACE(c.name);
    // Each case builds its own world, so no cell carries over a look from the case before.
    ListWorld w(Progress{c.biggest, 1, c.isWinAll});
    w.list->OnOpen(false, true);
    // Only rows in view have cells, so the level's row is brought there first. Rows count from 0:
    // level 12 is in row 11 / 3 = 3 and level 13 in row 12 / 3 = 4.
    w.list->scroller->JumpToDataIndex((c.id - 1) / 3, 0.5f);
    LevelCellView* cell = w.Cell(c.id);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->CurrentLook(), c.look);
    ExpectLook(*cell, c.look);
  }
}

TEST(ListLooks, WhenAllIsWonNoLevelWearsTheBadge) {
  ListWorld w(Progress{30, 30, true});
  w.list->OnOpen(false, true);
  // Ten stops cover all thirty levels, three to a row. At each stop the check takes in every cell
  // the scene finds, not only those of the row jumped to.
  for (int row = 0; row < 10; ++row) {
    w.list->scroller->JumpToDataIndex(row, 0.5f);
    for (const auto* cell : w.h.scene->FindAll<LevelCellView>())
      EXPECT_FALSE(cell->bgPlaying->ActiveSelf()) << cell->ID;
  }
}

TEST(ListLooks, TheBadgeCarriesTheNumberOnItsBone) {
  ListWorld w(Progress{8, 8});
  w.list->OnOpen(false, true);
  // Lets the badge's animation play, so the number is compared with a bone that has been animated
  // rather than with its first pose.
  w.h.RunFor(0.5);
  LevelCellView* cell = w.Cell(8);
  ASSERT_NE(cell, nullptr);
  auto* badge = cell->bgPlaying->GetComponent<engine::SkeletonAnimation>();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->CurrentAnimationName(), "idle");
  // The bone's name is taken from the follower itself, so the check holds whichever bone the
  // template names.
  const engine::Node* bone = badge->FindBone(cell->textFollow->boneName);
  ASSERT_NE(bone, nullptr);
  const engine::Vec2 number = CanvasPoint(cell->itemLevelIdText->GetNode());
  const engine::Vec2 onBone = CanvasPoint(bone);
  EXPECT_NEAR(number.x, onBone.x, 0.01f);
  EXPECT_NEAR(number.y, onBone.y, 0.01f);
}

TEST(ListLooks, TheNumberKeepsItsPlaceOnScreenWhenItChangesParent) {
  ListWorld w;
  // Two parents of different shapes and anchors: only a move made in canvas space keeps it.
  engine::Node* a = w.canvas->CreateChild("A");
  auto* ra = a->AddComponent<engine::RectTransform>();
  ra->sizeDelta = {300, 100};
  a->SetLocalPosition({-100, 200, 0});
  engine::Node* b = w.canvas->CreateChild("B");
  auto* rb = b->AddComponent<engine::RectTransform>();
  rb->anchorMin = {0, 0};
  // The anchors span the lower-left quarter of the canvas and the zero size delta adds nothing, so
  // B is exactly that quarter, unlike A with its fixed 300 by 100.
  rb->anchorMax = {0.5f, 0.5f};
  rb->sizeDelta = {0, 0};
  b->SetLocalScale({2, 2, 1});
  engine::Node* number = a->CreateChild("Number");
  number->AddComponent<engine::RectTransform>()->sizeDelta = {50, 30};
  number->SetLocalPosition({20, -10, 0});
  const engine::Vec2 before = CanvasPoint(number);
  // Keeping the local position (20, -10) would not do: B's scale of 2 alone would turn it into an
  // offset of (40, -20), on top of B's different origin.
  spinsight::SetParentKeepingScreenPosition(number, b);
  EXPECT_EQ(number->Parent(), b);
  const engine::Vec2 after = CanvasPoint(number);
  EXPECT_NEAR(after.x, before.x, 1e-3f);
  EXPECT_NEAR(after.y, before.y, 1e-3f);
}

TEST(ListLooks, ReopeningFollowsTheLatestProgress) {
  ListWorld w(Progress{5, 5});
  w.list->OnOpen(false, true);
  EXPECT_EQ(w.Cell(6)->CurrentLook(), Look::Locked);
  w.list->OnClose();
  // The progress changes while the list is closed, so the second OnOpen has to refresh the cells.
  // Level 6 goes from locked to current and level 5 from current to done.
  spinsight::SectionSettings::SetBiggestPlayLevel(6);
  w.list->OnOpen(false, true);
  EXPECT_EQ(w.Cell(5)->CurrentLook(), Look::Done);
  EXPECT_EQ(w.Cell(6)->CurrentLook(), Look::Current);
}

// A promotion stored in slot 0 with its video cached, as a finished download leaves it.
struct CachedPromotion {
  // The folder, the record and the file are all in place before the component is added at the end,
  // so it finds a finished download when it starts. The process id in the folder's name keeps
  // parallel test runs apart.
  explicit CachedPromotion(ListWorld& w)
      : folder(std::filesystem::temp_directory_path() /
               ("spinsight_list_promo_" + std::to_string(::getpid()))) {
    w.h.context.dataFolder = &folder;
    w.h.prefs.SetInt(spinsight::QUcrossinstall::CROSS_TOTAL, 1);
    spinsight::AdsInfor record;
    // The same number names the cached file below; the two must agree for the video to be found.
    record.ID = 4;
    record.NameGame = "Other";
    w.h.prefs.SetString(std::string(spinsight::QUcrossinstall::CROSS_INFO) + "0", record.ToJson());
    folder.WriteFile(spinsight::QUcrossinstall::CacheFileName(4), "video");
    w.h.scene->Root()->CreateChild("QUcrossinstall")->AddComponent<spinsight::QUcrossinstall>();
  }
  // The overload with an error code does not throw, so a failed clean-up cannot end the run from
  // inside a destructor.
  ~CachedPromotion() {
    std::error_code ignored;
    std::filesystem::remove_all(folder.Root(), ignored);
  }
  engine::DataFolder folder;
};

TEST(ListRecords, TenRowsOfThreeAndTheCrossPromotionRowWhenThereIsAPromotion) {
  // Without a promotion to show, the last row folds away instead of ending the list in an
  // empty band.
  for (const bool hasPromotion : {true, false}) {
    SCOPED_TRACE(hasPromotion ? "a promotion is cached" : "no promotion");
    ListWorld w;
    std::optional<CachedPromotion> promotion;
    // The promotion has to exist before the list opens, because the height of the last record is
    // checked right after that.
    if (hasPromotion) promotion.emplace(w);
    w.list->OnOpen(true, false);
    // Thirty levels at three to a row make ten rows, and the footer is the eleventh record.
    ASSERT_EQ(w.list->_data.size(), 11u);
    for (int i = 0; i < 10; ++i) {
      auto row =
          std::dynamic_pointer_cast<spinsight::RowData>(w.list->_data[static_cast<std::size_t>(i)]);
      ASSERT_NE(row, nullptr);
      // Records count from 0 but idRow from 1.
      EXPECT_EQ(row->idRow, i + 1);
    }
    EXPECT_NE(std::dynamic_pointer_cast<spinsight::FooterData>(w.list->_data[10]), nullptr);
    engine::ScrollListView& s = *w.list->scroller;
    EXPECT_EQ(s.NumberOfCells(), 11);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(s.RecordSize(i), 275);
    // The footer record is there in both cases; without a promotion only its height drops to 0, so
    // the count stays 11.
    EXPECT_FLOAT_EQ(s.RecordSize(10), hasPromotion ? 275 : 0);
    if (!hasPromotion) continue;

    // The names give level indices from 0, so "Cell 3 to 5" holds levels 4 to 6.
    EXPECT_EQ(s.GetCellViewAtDataIndex(0)->GetNode()->Name(), "Cell 0 to 2");
    EXPECT_EQ(s.GetCellViewAtDataIndex(1)->GetNode()->Name(), "Cell 3 to 5");
    // Far past the end, as eleven records of 275 add up to only 3025; the list has to stop at its
    // last rows.
    s.SetScrollPosition(1e6f);
    EXPECT_EQ(s.GetCellViewAtDataIndex(9)->GetNode()->Name(), "Cell 27 to 29");
    EXPECT_EQ(s.GetCellViewAtDataIndex(10)->GetNode()->Name(), "[Cross Ads]");
    // Level 28 is the first of row 9, since 27 / 3 = 9.
    EXPECT_NE(w.Cell(28), nullptr);
  }
}

TEST(ListRecords, FourToARowHidesTheButtonsPastTheLastLevel) {
  ListWorld w;
  // The row needs as many buttons as numberOfCellsPerRow asks for, and the names in rowCellViews
  // refer to the children listed below them.
  auto row4 = w.h.resources.ParseTemplateText(R"({
    "name": "Row4", "layer": "UI",
    "components": [{"kind": "RectTransform"},
                   {"kind": "LevelRowCellView", "rowCellViews": ["A", "B", "C", "D"]}],
    "children": [
      {"template": "scenes/list_level_cell", "name": "A", "position": [-260, 0]},
      {"template": "scenes/list_level_cell", "name": "B", "position": [-87, 0]},
      {"template": "scenes/list_level_cell", "name": "C", "position": [87, 0]},
      {"template": "scenes/list_level_cell", "name": "D", "position": [260, 0]}]})",
                                                "row4");
  ASSERT_NE(row4, nullptr);
  w.list->numberOfCellsPerRow = 4;
  // Set before the first open, while the list has not yet read its own row template; the four
  // buttons found later show that this one was used.
  w.list->rowCellViewTemplate = row4;
  w.list->OnOpen(true, false);
  EXPECT_EQ(w.list->_data.size(), 9u);  // 8 rows (the last one short) and the footer
  w.list->scroller->JumpToDataIndex(7, 0.5f);
  auto* last = dynamic_cast<spinsight::LevelRowCellView*>(w.list->scroller->GetCellViewAtDataIndex(7));
  ASSERT_NE(last, nullptr);
  // The name covers the whole row of four, indices 28 to 31, although the levels end at index 29,
  // which is level 30.
  EXPECT_EQ(last->GetNode()->Name(), "Cell 28 to 31");
  ASSERT_EQ(last->rowCellViews.size(), 4u);
  EXPECT_EQ(last->rowCellViews[0]->ID, 29);
  EXPECT_EQ(last->rowCellViews[1]->ID, 30);
  EXPECT_TRUE(last->rowCellViews[1]->GetNode()->ActiveInHierarchy());
  // Levels 31 and 32 do not exist, so these two buttons must be switched off themselves, not
  // merely sit under a hidden parent.
  EXPECT_FALSE(last->rowCellViews[2]->GetNode()->ActiveSelf());
  EXPECT_FALSE(last->rowCellViews[3]->GetNode()->ActiveSelf());
}

}  // namespace
