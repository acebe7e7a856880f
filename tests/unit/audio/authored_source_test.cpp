// An AudioSource authored in a template: its clip path is loaded and its fields are applied
// before it is created.
#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_source.h"
#include "engine/core/node.h"
#include "engine/world/engine_kinds.h"

using audio_test::AudioWorld;
using engine::AudioMode;
using engine::AudioSource;

namespace {

// Parsing only yields a template; Instantiate then builds the node under the scene root, so the
// source comes to life in a world that has an audio system. Nothing here calls Play: the authored
// playOnAwake alone has to start the voice.
TEST(AuthoredSource, PlaysOnAwakeWithItsAuthoredFields) {
  AudioWorld world(AudioMode::Headless);
  audio_test::LogLines lines(world.log);
  engine::ResourceLoader loader(std::string(SPINSIGHT_FIXTURES), &world.log, engine::EngineKinds());
  auto tpl = loader.ParseTemplateText(R"({"name": "Music", "components": [{"kind": "AudioSource",
      "clip": "audio/tone_1s", "volume": 0.5, "loop": true, "playOnAwake": true}]})",
                                      "music");
  ASSERT_TRUE(tpl);
  engine::Node* node = loader.Instantiate(*tpl, world.scene.Root());
  ASSERT_TRUE(node);
  auto* source = node->GetComponent<AudioSource>();
  ASSERT_TRUE(source);
  EXPECT_EQ(source->KindName(), "AudioSource");
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(world.audio.State(source->MainVoice())->volume, 0.5f, 1e-6);
  // Two and a half lengths of a one-second clip: a source that ignored the authored loop flag
  // would have ended by now.
  world.Advance(2.5);
  EXPECT_TRUE(source->IsPlaying());  // looping
  EXPECT_TRUE(lines.errors.empty());
}

TEST(AuthoredSource, AMissingClipIsOneClearError) {
  engine::Log log;
  audio_test::LogLines lines(log);
  engine::ResourceLoader loader(std::string(SPINSIGHT_FIXTURES), &log, engine::EngineKinds());
  auto tpl = loader.ParseTemplateText(
      R"({"name": "Sfx", "components": [{"kind": "AudioSource", "clip": "audio/no_such_clip"}]})",
      "sfx");
  // The clip path is resolved during parsing, so a bad path gives no template at all and
  // Instantiate is never reached.
  EXPECT_FALSE(tpl);
  // An assertion, because front() below is undefined on an empty list.
  ASSERT_EQ(lines.errors.size(), 1u);
  EXPECT_NE(lines.errors.front().find("no_such_clip"), std::string::npos) << lines.errors.front();
}

}  // namespace
