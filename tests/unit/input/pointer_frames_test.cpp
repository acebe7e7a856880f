// What one frame of input shows after the events that came before it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::PointerPhase;
using engine::Vec2;

// What a caller can read in one frame. The flags are not exclusive: a tap that starts and ends
// within a frame shows down, held and up together, while a later release shows up without held.
struct Seen {
  bool down, held, up;
  Vec2 position, delta;
  int touches;
};

// The values are filled in by position, so their order must follow the members of Seen; swapping
// two of the bools would still compile.
Seen Observe(const Input& in) {
  return {in.GetButtonDown(), in.GetButton(), in.GetButtonUp(), in.Position(), in.Delta(),
          in.TouchCount()};
}

// frames[i] feeds the events and expected[i] is what must be seen after them, so both lists need
// the same length.
struct Scenario {
  const char* name;
  bool isTouch;  // injected as a finger, else as the mouse
  std::vector<std::function<void(Input&)>> frames;  // events before each BeginFrame
  std::vector<Seen> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class PointerFrames : public ::testing::TestWithParam<Scenario> {};

// One Input lives through the whole scenario, so each frame's edges and delta depend on the frames
// before it.
TEST_P(PointerFrames, FrameByFrame) {
  const Scenario& s = GetParam();
  Input input;
  input.SetInjectedAsTouch(s.isTouch);
  // Stops here on a mismatch, because the loop indexes expected by the length of frames.
  ASSERT_EQ(s.frames.size(), s.expected.size());
  for (std::size_t i = 0; i < s.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    // The events must go in before BeginFrame, which turns them into the state that Observe reads.
    s.frames[i](input);
    input.BeginFrame();
    const Seen got = Observe(input), want = s.expected[i];
    EXPECT_EQ(got.down, want.down);
    EXPECT_EQ(got.held, want.held);
    EXPECT_EQ(got.up, want.up);
    EXPECT_EQ(got.position, want.position);
    EXPECT_EQ(got.delta, want.delta);
    EXPECT_EQ(got.touches, want.touches);
  }
}

// A frame without events still has to clear the down and up edges and bring the delta back to
// zero.
const auto kNothing = [](Input&) {};

// Moves within a frame add up: from (100, 200) through (110, 195) to (130, 190) the delta is (30,
// -10). A finger still counts as a touch in the frame it lifts and is gone in the next. A new
// touch starts with no delta however far it is from the last one, whereas the mouse travels from
// where it was, at first (0, 0). The names become part of the test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Injected, PointerFrames,
    ::testing::Values(
        Scenario{"pressHoldDragRelease",
                 true,
                 {[](Input& in) { in.InjectPress(100, 200); },
                  [](Input& in) { in.InjectMove(110, 195); in.InjectMove(130, 190); },
                  kNothing,
                  [](Input& in) { in.InjectRelease(131, 190); },
                  kNothing},
                 {{true, true, false, {100, 200}, {0, 0}, 1},
                  {false, true, false, {130, 190}, {30, -10}, 1},
                  {false, true, false, {130, 190}, {0, 0}, 1},
                  {false, false, true, {131, 190}, {1, 0}, 1},
                  {false, false, false, {131, 190}, {0, 0}, 0}}},
        Scenario{"tapWithinOneFrame",
                 true,
                 {[](Input& in) { in.InjectPress(50, 60); in.InjectMove(52, 60); in.InjectRelease(52, 61); },
                  kNothing},
                 {{true, true, true, {52, 61}, {2, 1}, 1},
                  {false, false, false, {52, 61}, {0, 0}, 0}}},
        Scenario{"newTouchDoesNotTravel",
                 true,
                 {[](Input& in) { in.InjectPress(10, 10); in.InjectRelease(10, 10); },
                  [](Input& in) { in.InjectPress(500, 900); }},
                 {{true, true, true, {10, 10}, {0, 0}, 1},
                  {true, true, false, {500, 900}, {0, 0}, 1}}},
        Scenario{"mouseHoverMovesAndCountsNoTouch",
                 false,
                 {[](Input& in) { in.InjectMove(10, 10); },
                  [](Input& in) { in.InjectMove(40, 50); in.InjectPress(40, 50); },
                  [](Input& in) { in.InjectRelease(45, 50); }},
                 {{false, false, false, {10, 10}, {10, 10}, 0},
                  {true, true, false, {40, 50}, {30, 40}, 0},
                  {false, false, true, {45, 50}, {5, 0}, 0}}},
        Scenario{"moveWithoutPressIsIgnoredForFingers",
                 true,
                 {[](Input& in) { in.InjectMove(300, 300); }},
                 {{false, false, false, {0, 0}, {0, 0}, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// With multi-touch off, a finger that lands while another is down is ignored for as long as it
// stays down.
TEST(MultiTouch, OffSeesOnlyTheFirstFinger) {
  Input input;
  input.SetMultiTouch(false);
  input.FeedTouch(PointerPhase::Press, 1, {100, 100});
  input.FeedTouch(PointerPhase::Press, 2, {600, 600});
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.TouchPosition(0), (Vec2{100, 100}));
  // The ignored finger stays ignored until it lifts, even after the first one is gone.
  input.FeedTouch(PointerPhase::Release, 1, {100, 100});
  // Finger 2 moves after finger 1 has lifted, which must not promote it to the primary pointer.
  input.FeedTouch(PointerPhase::Move, 2, {610, 600});
  input.BeginFrame();
  EXPECT_TRUE(input.GetButtonUp());
  // The release edge has passed by now, so any touch seen here could only be the ignored finger.
  input.FeedTouch(PointerPhase::Move, 2, {620, 600});
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 0);
  EXPECT_FALSE(input.GetButton());
  // Lifting ends the ignoring, so the same id pressed again in the same frame counts as a fresh
  // first finger.
  input.FeedTouch(PointerPhase::Release, 2, {620, 600});
  input.FeedTouch(PointerPhase::Press, 2, {700, 700});
  input.BeginFrame();
  EXPECT_TRUE(input.GetButtonDown());
  EXPECT_EQ(input.Position(), (Vec2{700, 700}));
}

// Runs without SetMultiTouch, so it also fixes that several fingers are counted by default.
TEST(MultiTouch, OnCountsEveryFingerAndKeepsTheFirstAsPrimary) {
  Input input;
  input.FeedTouch(PointerPhase::Press, 1, {100, 100});
  input.BeginFrame();
  input.FeedTouch(PointerPhase::Press, 2, {600, 600});
  // The press and the move fall in one frame, and the touch shows its latest position.
  input.FeedTouch(PointerPhase::Move, 2, {650, 600});
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.TouchPosition(1), (Vec2{650, 600}));
  // The button, position and delta follow the first finger alone, so the second one neither
  // presses nor moves the pointer.
  EXPECT_FALSE(input.GetButtonDown());
  EXPECT_EQ(input.Position(), (Vec2{100, 100}));
  EXPECT_EQ(input.Delta(), (Vec2{0, 0}));
  input.FeedTouch(PointerPhase::Release, 2, {650, 600});
  input.BeginFrame();
  // Lifting the second finger is no release while the first is still down.
  EXPECT_FALSE(input.GetButtonUp());
  EXPECT_TRUE(input.GetButton());
}

// Injected events count as a finger unless told otherwise. While it holds the pointer, mouse moves
// and releases are dropped; otherwise the release would end the press.
TEST(PointerSources, MouseDoesNotMoveAFingerHeldPointer) {
  Input input;
  input.InjectPress(100, 100);
  input.FeedMouse(PointerPhase::Move, {400, 400});
  input.FeedMouse(PointerPhase::Release, {400, 400});
  input.BeginFrame();
  EXPECT_EQ(input.Position(), (Vec2{100, 100}));
  EXPECT_TRUE(input.GetButton());
  EXPECT_FALSE(input.GetButtonUp());
}

// The press is already held and its release still waits. After the reset neither remains, so the
// press ends without ever showing an up edge.
TEST(PointerSources, ResetDropsPressesAndPendingEvents) {
  Input input;
  input.InjectPress(100, 100);
  input.BeginFrame();
  input.InjectRelease(100, 100);
  input.Reset();
  input.BeginFrame();
  EXPECT_FALSE(input.GetButton());
  EXPECT_FALSE(input.GetButtonUp());
  EXPECT_EQ(input.TouchCount(), 0);
}

}  // namespace
