// The level hub: its item list, the focus points of the result popups, and its own part of
// the win and lose sequences.
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "engine/audio/audio_source.h"
#include "puzzle/level_sound.h"
#include "puzzle_harness.h"

namespace puzzle_test {
namespace {

using LevelHub = PuzzleScene;

// The names are compared as an ordered list, so a change in traversal order fails just like a
// missing or extra item.
TEST_F(LevelHub, ListsItsActiveItemsInTreeOrderAndNeverTheInactiveOnes) {
  Load(3);
  std::vector<std::string> names;
  for (const auto* item : level->listItem) names.push_back(item->GetNode()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Hero", "Flower", "Goal", "Cup", "Pad", "Pet", "Rock"}));

  // The ghost could see the pad, but it is never checked, not even once it is switched on.
  engine::Node* ghost = level->GetNode()->Find("Ghost");
  // The ghost is switched on only after Load has run the level's first frame and the list has been
  // compared.
  ghost->SetActive(true);
  Tap({0, -4});
  Wait(0.2f);
  EXPECT_FALSE(ghost->GetComponent<DynamicItem>()->hasTarget);
  EXPECT_FALSE(ghost->GetComponent<DynamicItem>()->isChecked);
}

TEST_F(LevelHub, FocusesOnTheMainCharactersPosesTheLastOneWinning) {
  struct Case {
    int level;
    const char* focusWin;
    const char* focusLose;
  };
  const Case cases[] = {
      {1, "Spin1/Holder/Hero/Win", "Spin1/Holder/Hero/Lose"},
      {2, "Hero/Win", "Hero"},  // no lose pose: the hero itself
  };
  for (const Case& c : cases) {
    // Load also repoints level, so NodeAt resolves both paths in the level just loaded.
    Load(c.level);
    EXPECT_EQ(level->focusWin, NodeAt(c.focusWin)) << c.level;
    EXPECT_EQ(level->focusLose, NodeAt(c.focusLose)) << c.level;
  }

  // A has both poses, B only a win pose, and C has a win pose but is no main character. C comes
  // last, so it would take the focus if the flag were ignored.
  const auto tpl = loader.ParseTemplateText(R"({
    "name": "Two", "components": [{"kind": "Level"}],
    "children": [
      {"name": "A", "components": [{"kind": "DynamicItem", "isMainCharacter": true,
                                     "itemPoseWin": "A/W", "itemPoseLose": "A/L"}],
       "children": [{"name": "W"}, {"name": "L"}]},
      {"name": "B", "components": [{"kind": "DynamicItem", "isMainCharacter": true,
                                     "itemPoseWin": "B/W"}],
       "children": [{"name": "W"}]},
      {"name": "C", "components": [{"kind": "DynamicItem", "itemPoseWin": "C/W"}],
       "children": [{"name": "W"}]},
      {"name": "Hint", "components": [{"kind": "Hint"}]}
    ]})",
                                            "two main characters");
  ASSERT_TRUE(tpl);
  // This level bypasses the game controller, so level still points at fixture level 2; lookups
  // must go through root, not NodeAt.
  engine::Node* root = loader.Instantiate(*tpl, scene.Root());
  Frame();
  auto* two = root->GetComponent<Level>();
  EXPECT_EQ(two->focusWin, root->Find("B/W"));
  // B has no lose pose, so the focus falls back to B itself; A/L from the earlier character must
  // not survive.
  EXPECT_EQ(two->focusLose, root->Find("B"));
}

TEST_F(LevelHub, WinAndLoseSwitchTheDecorationPlayTheSoundHideTheHintAndCallBackASecondLater) {
  struct Case {
    bool isWin;
    bool isSoundOn;
  };
  const Case cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  auto* sound = scene.Root()->CreateChild("Sound")->AddComponent<spinsight::SoundManager>();
  for (const Case& c : cases) {
    Load(1);
    Wait(0.2f);  // level 1 shows its hint by itself
    engine::Node* arrow = NodeAt("Hint/Step1/Arrow");
    // Without this precondition, the later check that the arrow is hidden would also pass for a
    // hint that never appeared.
    ASSERT_TRUE(arrow->ActiveSelf());
    sound->soundEnable = c.isSoundOn;
    // The callback holds this counter by reference, so it has to fire before the iteration ends.
    int calls = 0;
    if (c.isWin)
      level->Win([&calls] { ++calls; });
    else
      level->Lose([&calls] { ++calls; });
    // No frame runs between the call and these checks, so the switch must happen inside Win or
    // Lose itself.
    EXPECT_FALSE(NodeAt("Deco/Before")->ActiveSelf());
    EXPECT_EQ(NodeAt("Deco/Win")->ActiveSelf(), c.isWin);
    EXPECT_EQ(NodeAt("Deco/Lose")->ActiveSelf(), !c.isWin);
    EXPECT_FALSE(arrow->ActiveSelf());
    auto* source = At<engine::AudioSource>("Sound");
    EXPECT_EQ(source->IsPlaying(), c.isSoundOn) << c.isWin;
    if (c.isSoundOn) {
      EXPECT_EQ(source->clip, c.isWin ? level->levelSound->winSound : level->levelSound->loseSound);
    }
    // 59 frames are about 0.983 s, just short of the second; two more make 61, about 1.017 s,
    // which leaves a frame for rounding.
    Frames(59);
    EXPECT_EQ(calls, 0);
    Frames(2);
    EXPECT_EQ(calls, 1);
  }
}

}  // namespace
}  // namespace puzzle_test
