// Loading a level: the instance and its bookkeeping, the free hint of the first two levels,
// numbers that have no playable template, and the preparation that takes the parse and the
// picture decoding out of the frame that loads a level.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/background_jobs.h"
#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/platform/settings.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "flow_scene.h"

namespace {

class FlowLoad : public flowtest::FlowScene {
 protected:
  // The one picture among the fixture levels, Level_6's.
  [[nodiscard]] std::shared_ptr<engine::Texture> PictureOfLevel6() const {
    const auto sprite = h->resources.Load<engine::Sprite>("sprites/hand");
    return sprite ? sprite->texture : nullptr;
  }
  [[nodiscard]] std::shared_ptr<engine::Texture> WinPopupPicture() const {
    const auto sprite = h->resources.Load<engine::Sprite>("sprites/arrow_quarter");
    return sprite ? sprite->texture : nullptr;
  }
  [[nodiscard]] std::shared_ptr<engine::Texture> DrawnPicture() const {
    engine::Node* node = game->currentLevelNode ? game->currentLevelNode->Find("Picture") : nullptr;
    const auto* drawer = node ? node->GetComponent<engine::SpriteRenderer>() : nullptr;
    return drawer && drawer->sprite ? drawer->sprite->texture : nullptr;
  }
  [[nodiscard]] int LoadErrors() const {
    int n = 0;
    for (const auto& line : h->listErrors)
      if (line.rfind("LoadLevel:", 0) == 0) ++n;
    return n;
  }
};

TEST_F(FlowLoad, InstantiatesTheTemplateUnderTheLevelParentAndReportsIt) {
  Boot(30, 5);
  Play(5);
  engine::Node* parent = root->Find("Game/Levels");
  ASSERT_NE(game->currentLevelNode, nullptr);
  EXPECT_EQ(game->currentLevelNode->Parent(), parent);
  EXPECT_EQ(LoadedName(), "Level_5");
  EXPECT_EQ(game->currentLevel, game->currentLevelNode->GetComponent<spinsight::Level>());
  EXPECT_EQ(game->currentLevelID, 5);
  EXPECT_TRUE(InPlay());
  EXPECT_EQ(ui->gamePlay->levelName->text, "LEVEL 5");
  EXPECT_EQ(Lines("Load Level 05"), 1);
  EXPECT_FALSE(game->playBeforeLastLevel);

  for (int id : {29, 30, 29, 4}) {
    game->LoadLevel(id);
    h->Frame();
    EXPECT_EQ(LoadedName(), "Level_" + std::to_string(id));
    EXPECT_EQ(game->playBeforeLastLevel, id == 29) << id;
    EXPECT_EQ(parent->ChildCount(), 1u) << "the previous level is gone";
  }
  EXPECT_EQ(Lines("Load Level 29"), 2);
  EXPECT_EQ(ui->gamePlay->levelName->text, "LEVEL 4");
  EXPECT_EQ(h->prefs.GetInt("CurrentLevelKey", -1), 5) << "loading stores no progress";

  game->DestroyLevel();
  EXPECT_EQ(game->currentLevel, nullptr);
  EXPECT_EQ(game->currentLevelNode, nullptr);
  h->Frame();
  EXPECT_EQ(parent->ChildCount(), 0u);
  game->DestroyLevel();
}

struct FreeHintCase {
  int level;
  bool isFree;
};

TEST_F(FlowLoad, TheFirstTwoLevelsShowTheirHintAfterAFractionOfASecond) {
  const FreeHintCase cases[] = {{1, true}, {2, true}, {3, false}, {30, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    Boot(30, c.level);
    ui->gamePlay->OnOpen();
    game->LoadLevel(c.level);
    EXPECT_EQ(ui->hintObj->ActiveSelf(), !c.isFree);
    h->RunFor(0.13);
    EXPECT_FALSE(Level()->isShowedHint);
    h->RunFor(0.04);
    EXPECT_EQ(Level()->isShowedHint, c.isFree);
    EXPECT_EQ(Level()->GetNode()->Find("Step/Arrow")->ActiveSelf(), c.isFree);
    h->RunFor(1);
    EXPECT_EQ(Level()->isShowedHint, c.isFree);
    EXPECT_EQ(ui->hintObj->ActiveSelf(), !c.isFree);
    EXPECT_EQ(Lines("Watch Hint 0" + std::to_string(c.level)), 0) << "a free hint is no video";
  }
}

TEST_F(FlowLoad, AFreeHintIsNeverShownOnTheNextLevel) {
  Boot(30, 1);
  Play(1);
  game->LoadLevel(3);
  h->RunFor(0.5);
  EXPECT_FALSE(Level()->isShowedHint);
  EXPECT_TRUE(ui->hintObj->ActiveSelf());
}

TEST_F(FlowLoad, ANumberWithoutAPlayableTemplateOpensTheListAndKeepsProgress) {
  for (int id : {0, 99, -3, 7}) {  // 7 is a damaged file
    SCOPED_TRACE(testing::Message() << "level " << id);
    Boot(5, 5);
    Play(5);
    game->LoadLevel(id);
    ui->gamePlay->OnOpen();  // what the callers do right after loading
    ASSERT_EQ(LoadErrors(), 1);
    const std::string& error = h->listErrors.back();
    EXPECT_NE(error.find("level " + std::to_string(id) + " "), std::string::npos) << error;
    h->Frame();
    EXPECT_TRUE(ListShown());
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(InPlay());
    EXPECT_EQ(game->currentLevel, nullptr);
    EXPECT_EQ(root->Find("Game/Levels")->ChildCount(), 0u);
    EXPECT_EQ(game->currentLevelID, 5);
    EXPECT_EQ(h->prefs.GetInt("CurrentLevelKey", -1), 5);
    EXPECT_EQ(h->prefs.GetInt("BiggestPlayLevelKey", -1), 5);
    h->RunFor(1);
    EXPECT_EQ(LoadErrors(), 1);
  }
}

struct StoredLevelCase {
  int stored;
  bool isFirstOpen;
};

TEST_F(FlowLoad, AStoredLevelWithoutATemplateLeadsToTheListAtStartUp) {
  const StoredLevelCase cases[] = {{0, true}, {99, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", first open " << c.isFirstOpen);
    h.reset();
    h = std::make_unique<flowtest::Harness>();
    h->prefs.SetInt("CurrentLevelKey", c.stored);
    h->prefs.SetInt("FirstOpenKey", c.isFirstOpen ? 1 : 0);
    root = h->Instantiate("scene.json");
    ASSERT_NE(root, nullptr);
    game = spinsight::GameController::instance;
    ui = spinsight::UIController::instance;
    h->Frame();
    if (!c.isFirstOpen) ui->OnPlayButtonClick();
    h->RunFor(0.6);
    EXPECT_TRUE(ListShown());
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(InPlay());
    EXPECT_EQ(LoadErrors(), 1);
    EXPECT_EQ(h->prefs.GetInt("CurrentLevelKey", -1), c.stored);
    EXPECT_FALSE(h->prefs.HasKey("BiggestPlayLevelKey"));
  }
}

// A second into a level the next one is parsed ahead and held, so its load takes that parse
// instead of reading the file again after the old level's unloading, and the picture it brings
// (and the win popup's) is decoded in the background by then; a tool that turns the preparation off gets a fresh
// parse. A next level that cannot load stays quiet until asked for.
struct PrepareCase {
  bool isPreparing;
  double rest;
  bool isPrepared;
};

TEST_F(FlowLoad, TheNextLevelIsPreparedWhileThisOneRestsAndItsLoadTakesThat) {
  const PrepareCase cases[] = {{true, 1.1, true}, {true, 0.5, false}, {false, 1.1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "preparing " << c.isPreparing << ", rest " << c.rest);
    Boot(30, 5);
    game->isPreparingNextLevel = c.isPreparing;
    Play(5);
    h->RunFor(c.rest);
    h->resources.Background().WaitIdle();
    const std::weak_ptr<const engine::Template> ahead =
        h->resources.LoadTemplate("Levels/Level_6");
    const std::shared_ptr<engine::Texture> picture = PictureOfLevel6();
    EXPECT_EQ(picture->IsPreparedForDrawing(), c.isPrepared);
    EXPECT_EQ(WinPopupPicture()->IsPreparedForDrawing(), c.isPrepared) << "the win popup's picture";
    game->LoadLevel(6);
    h->Frame();
    EXPECT_EQ(LoadedName(), "Level_6");
    EXPECT_EQ(!ahead.expired(), c.isPrepared);
    if (c.isPrepared) {
      EXPECT_EQ(DrawnPicture(), picture) << "the load uses the texture decoded ahead";
    }
  }

  Boot(30, 6);
  Play(6);
  const std::size_t errors = h->listErrors.size();
  h->RunFor(1.5);
  EXPECT_EQ(h->listErrors.size(), errors) << h->listErrors.back();
  game->LoadLevel(7);  // a damaged file
  EXPECT_EQ(LoadErrors(), 1);
}

// Before the first frame the level the play button (or a first launch) opens is parsed, and
// its pictures decoded in the background unless the setting says nothing is drawn.
TEST_F(FlowLoad, TheStoredLevelIsPreparedBeforeTheFirstFrame) {
  for (const bool isDecodingAhead : {true, false}) {
    SCOPED_TRACE(testing::Message() << "decoding ahead " << isDecodingAhead);
    h.reset();
    h = std::make_unique<flowtest::Harness>();
    h->prefs.SetInt("FirstOpenKey", 0);
    h->prefs.SetInt("CurrentLevelKey", 6);
    if (!isDecodingAhead)
      h->world.GetSettings().Set(spinsight::GameController::DecodeAheadSetting, "false");
    root = h->Instantiate("scene.json");
    ASSERT_NE(root, nullptr);
    game = spinsight::GameController::instance;
    ui = spinsight::UIController::instance;
    h->resources.Background().WaitIdle();
    const std::weak_ptr<const engine::Template> ahead =
        h->resources.LoadTemplate("Levels/Level_6");
    const std::shared_ptr<engine::Texture> picture = PictureOfLevel6();
    EXPECT_EQ(picture->IsPreparedForDrawing(), isDecodingAhead);
    h->Frame();
    ui->OnPlayButtonClick();
    h->RunFor(1);
    EXPECT_EQ(LoadedName(), "Level_6");
    EXPECT_FALSE(ahead.expired()) << "the load took the parse made at start";
    EXPECT_EQ(DrawnPicture(), picture);
  }
}

}  // namespace
