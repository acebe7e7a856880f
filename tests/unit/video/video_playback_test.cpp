// The video player on the game clock: frames by their times, looping, stopping at the end,
// and its texture.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/render/texture.h"
#include "engine/time/clock.h"
#include "engine/video/video_player.h"
#include "video_fixture.h"

namespace video_test {
namespace {

// A scene with one video player on a simulated clock, which moves only when RunFor ticks it. The
// context points at the clock and log members and is filled in before the scene is made from it.
// Error lines are collected in `errors` for the tests to count.
struct PlayerWorld {
  explicit PlayerWorld(double step = 1.0 / 60.0) : clock(step) {
    context.clock = &clock;
    context.log = &log;
    log.AddSink([this](engine::Log::Level level, std::string_view line) {
      if (level == engine::Log::Level::Error) errors.emplace_back(line);
    });
    scene = std::make_unique<engine::Scene>(context);
    player = scene->Root()->CreateChild("Video")->AddComponent<engine::VideoPlayer>();
    player->url = FixturePath();
  }
  // The scene goes first, while the clock, the log and the list of errors still exist.
  ~PlayerWorld() { scene.reset(); }
  void RunFor(double seconds) {
    // Steps such as 1/60 don't add up exactly. Without the small margin, a sum just short of the
    // end would cost one update too many.
    const double end = clock.TimeExact() + seconds - 1e-9;
    while (clock.TimeExact() < end) {
      // The clock moves before the scene updates, so the player sees the new time in the same
      // round.
      clock.Tick();
      scene->Update();
      scene->EndFrame();
    }
  }
  engine::Log log{false};
  std::vector<std::string> errors;
  engine::SimulatedClock clock;
  engine::EngineContext context;
  std::unique_ptr<engine::Scene> scene;
  engine::VideoPlayer* player = nullptr;
};

TEST(VideoPlayback, ShowsEachFrameAtItsTimeOnTheGameClock) {
  struct Case {
    double seconds;
    std::int64_t frame;
  };
  PlayerWorld w;
  w.player->Play();
  ASSERT_TRUE(w.player->IsPlaying());
  EXPECT_EQ(w.player->FrameIndex(), 0) << "the first frame at once";
  ASSERT_TRUE(w.player->targetTexture);
  EXPECT_EQ(w.player->targetTexture->Width(), 160);
  double at = 0;
  for (const Case c : {Case{0.05, 0}, Case{0.1, 1}, Case{0.25, 2}, Case{0.55, 5}, Case{0.9, 9}}) {
    // The times in the cases count from the start, while RunFor takes a span: from 0.1 to 0.25 it
    // runs 0.15 seconds. Frame 2 is due from 0.2 to 0.3, so it is the one shown at 0.25.
    w.RunFor(c.seconds - at);
    at = c.seconds;
    EXPECT_EQ(w.player->FrameIndex(), c.frame) << "at " << c.seconds << " s";
  }
}

TEST(VideoPlayback, LoopsOrStopsAtTheEnd) {
  for (const bool isLooping : {false, true}) {
    PlayerWorld w;
    w.player->isLooping = isLooping;
    w.player->Play();
    w.RunFor(1.25);
    EXPECT_EQ(w.player->IsPlaying(), isLooping);
    // The run goes 0.25 seconds past the end of the one-second video. Looping, that is frame 2 of
    // the second round. Otherwise the last frame, 9, stays.
    EXPECT_EQ(w.player->FrameIndex(), isLooping ? 2 : 9);
    EXPECT_EQ(w.player->LoopCount(), isLooping ? 1 : 0);
  }
}

TEST(VideoPlayback, FramesLandInTheTargetTexture) {
  PlayerWorld w;
  // A texture that is already set keeps its size, and the 160 x 90 video is scaled to it.
  w.player->targetTexture = engine::Texture::Solid(320, 180, 0, 0, 0);
  const auto version = w.player->targetTexture->Version();
  w.player->Play();
  EXPECT_EQ(w.player->targetTexture->Width(), 320);
  EXPECT_GT(w.player->targetTexture->Version(), version);
  const auto first = w.player->targetTexture->Pixels();
  w.RunFor(0.5);
  EXPECT_NE(w.player->targetTexture->Pixels(), first);
  bool hasColour = false;
  // Looks at the first of each pixel's four bytes. The texture began black, so a value above 40
  // comes from the video.
  for (std::size_t i = 0; i < first.size(); i += 4) hasColour = hasColour || first[i] > 40;
  EXPECT_TRUE(hasColour);
}

TEST(VideoPlayback, PauseHoldsAndANewSourceStartsOver) {
  PlayerWorld w;
  w.player->Play();
  w.RunFor(0.3);
  w.player->Pause();
  w.RunFor(0.5);
  EXPECT_EQ(w.player->FrameIndex(), 3);
  w.player->Play();
  w.RunFor(0.1);
  // The time spent on hold is not made up: a tenth of a second after frame 3 comes frame 4,
  // although the clock has reached 0.9.
  EXPECT_EQ(w.player->FrameIndex(), 4);

  ScratchFolder folder;
  // The copy has the same content, so only the new path can make the player start over.
  w.player->url = folder.Write("copy.mp4", ReadFixture());
  w.player->Play();  // playing, but the source changed
  EXPECT_EQ(w.player->FrameIndex(), 0);
}

// A long update (or a fast video) costs the frame at most two decoded frames: the video
// slows down and shows every frame rather than decoding its way to the clock.
TEST(VideoPlayback, AnUpdateFarBehindDecodesTwoFramesAndPlaysOn) {
  PlayerWorld w(1.0);  // a whole second, ten frames of the fixture, per update
  w.player->Play();
  ASSERT_EQ(w.player->FrameIndex(), 0);
  std::vector<std::int64_t> shown;
  // After one second the clock is already past the last frame, but the player only gets from frame
  // 0 to 3, and then two frames further with each update.
  for (int i = 0; i < 4; ++i) {
    w.RunFor(1.0);
    shown.push_back(w.player->FrameIndex());
    EXPECT_TRUE(w.player->IsPlaying());
  }
  // Each update shows the frame decoded before it and two more.
  EXPECT_EQ(shown, (std::vector<std::int64_t>{3, 5, 7, 9}));
  // Frame 9 is due at 0.9, and the playback time stays there although the clock stands at 4
  // seconds.
  EXPECT_NEAR(w.player->PlaybackTime(), 0.9, 1e-9) << "held at the frame shown";
  w.RunFor(1.0);
  EXPECT_FALSE(w.player->IsPlaying()) << "then the end, as ever";
}

TEST(VideoPlayback, AFileWithoutFramesDoesNotPlay) {
  ScratchFolder folder;
  PlayerWorld w;
  w.player->url = folder.Write("header.mp4", HeaderOnly());
  w.player->Play();
  EXPECT_FALSE(w.player->IsPlaying());
  // -1 stands for no frame shown, as 0 is already the first frame.
  EXPECT_EQ(w.player->FrameIndex(), -1);
  EXPECT_EQ(w.errors.size(), 1u);
}

}  // namespace
}  // namespace video_test
