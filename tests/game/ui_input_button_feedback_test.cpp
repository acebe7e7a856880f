// The press animation and sound of a button, and its handlers after the animation.
#include <gtest/gtest.h>

#include "audio/sound_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "engine/time/tween_manager.h"
#include "ui_input_world.h"
#include "ui/base_button.h"

namespace {

using spinsight::BaseButton;
using spinsight::SoundManager;

void ExpectScale(const engine::Node* node, engine::Vec3 expected) {
  const engine::Vec3 s = node->LocalScale();
  EXPECT_NEAR(s.x, expected.x, 1e-5f);
  EXPECT_NEAR(s.y, expected.y, 1e-5f);
  EXPECT_NEAR(s.z, expected.z, 1e-5f);
}

struct ButtonWorld {
  ButtonWorld() {
    h.AddSoundManager();
    node = h.scene->Root()->CreateChild("Button");
    node->SetLocalScale({2, 3, 4});
    button = node->AddComponent<BaseButton>();
    button->completedAnimCallback.Add([this] { ++handled; });
    h.Frame();  // the sound manager's first frame: effects at full volume
  }
  [[nodiscard]] std::size_t Sounds() const {
    return SoundManager::instance->audioSource->OneShotVoices().size();
  }
  uitest::World h;
  engine::Node* node = nullptr;
  BaseButton* button = nullptr;
  int handled = 0;
};

TEST(InputButtonFeedback, TwoTapsWithinTheAnimationGiveOneSoundOneAnimationOneCall) {
  ButtonWorld w;
  w.button->ButtonClick();
  EXPECT_TRUE(w.button->isAnimRun);
  EXPECT_EQ(w.Sounds(), 1u);
  w.h.Frames(3);  // 0.05 s: half way
  w.button->ButtonClick();
  EXPECT_EQ(w.Sounds(), 1u);
  EXPECT_EQ(w.h.scene->Tweens().Count(), 1u);  // still the first animation's tween
  w.h.RunFor(0.1);
  EXPECT_FALSE(w.button->isAnimRun);
  EXPECT_EQ(w.handled, 1);
  EXPECT_EQ(w.Sounds(), 1u);
  // Once it is over, the next tap animates again.
  w.button->ButtonClick();
  w.h.RunFor(0.15);
  EXPECT_EQ(w.handled, 2);
}

TEST(InputButtonFeedback, ThePressGrowsTheButtonFlatAndTheReturnRestoresIt) {
  ButtonWorld w;
  w.button->ButtonClick();
  w.h.Frames(3);  // the end of the press tween
  ExpectScale(w.node, {2.2f, 3.3f, 0});
  EXPECT_EQ(w.handled, 0);  // the handlers wait for the return
  w.h.Frames(3);
  ExpectScale(w.node, {2, 3, 4});
  EXPECT_EQ(w.handled, 1);
}

TEST(InputButtonFeedback, ASilentButtonStillAnimatesAndCalls) {
  ButtonWorld w;
  w.button->isSound = false;
  w.button->percentScale = 200;
  w.button->ButtonClick();
  w.h.Frames(3);
  ExpectScale(w.node, {4, 6, 0});
  w.h.Frames(3);
  EXPECT_EQ(w.Sounds(), 0u);
  EXPECT_EQ(w.handled, 1);
}

}  // namespace
