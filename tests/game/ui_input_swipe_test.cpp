// Press, hold, release and swipe events of the input manager.
#include <gtest/gtest.h>

#include <vector>

#include "ui_input_world.h"
#include "ui/input_manager.h"

namespace {

using engine::Vec2;

// Totals of each event over one run. The defaulted comparison covers every field, and a field left
// out of an expected value is 0, so an event nobody asked for fails the case too. Designated
// initialisers must follow this declaration order.
struct Counts {
  int left = 0, right = 0, up = 0, down = 0, pressed = 0, held = 0, released = 0;
  bool operator==(const Counts&) const = default;
};

// Lets a failed EXPECT_EQ print the counts in readable form.
std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "{L" << c.left << " R" << c.right << " U" << c.up << " D" << c.down << " press "
            << c.pressed << " held " << c.held << " up " << c.released << "}";
}

// The handlers capture this object's address, so it has to stay where it was built.
struct SwipeWorld {
  SwipeWorld() {
    manager = h.scene->Root()->CreateChild("Input")->AddComponent<spinsight::InputManager>();
    manager->OnSwipeLeft.Add([this] { ++counts.left; });
    manager->OnSwipeRight.Add([this] { ++counts.right; });
    manager->OnSwipeUp.Add([this] { ++counts.up; });
    manager->OnSwipeDown.Add([this] { ++counts.down; });
    manager->OnMouseDown.Add([this] { ++counts.pressed; });
    // Counted as "held": the expected totals ask for one such event per frame after the press
    // frame, up to but not including the release.
    manager->OnMouseEnter.Add([this] { ++counts.held; });
    manager->OnMouseUp.Add([this] { ++counts.released; });
  }
  uitest::World h;
  spinsight::InputManager* manager = nullptr;
  Counts counts;
};

// A press at the first point, then one frame per further point (a held frame at that
// position), then a release where the pointer is.
struct SwipeCase {
  const char* name;
  std::vector<Vec2> path;
  Counts expected;
};

// Gives frames + 1 points, the first being the press: 60 steps of (5, 0) from (300, 300) end at
// (600, 300) and make 60 held frames.
std::vector<Vec2> Line(Vec2 from, Vec2 step, int frames) {
  std::vector<Vec2> out{from};
  for (int i = 0; i < frames; ++i) out.push_back(out.back() + step);
  return out;
}

// JumpAfter(5, {11, 0}) gives six points at (300, 300) and then (311, 300): the press, five still
// frames and the jump on the sixth held frame, 0.1 s in at 60 frames a second.
std::vector<Vec2> JumpAfter(int stillFrames, Vec2 jump) {
  std::vector<Vec2> out(static_cast<std::size_t>(stillFrames) + 1, Vec2{300, 300});
  out.push_back(out.back() + jump);
  return out;
}

// The rows pin both limits: 11 pixels in a frame swipes and 10 does not, and a jump on the 20th
// held frame, about 0.33 s in, comes too late. Positive y is up.
const SwipeCase kSwipes[] = {
    {"a slow drag of 5 pixels a frame never swipes", Line({300, 300}, {5, 0}, 60),
     {.pressed = 1, .held = 60, .released = 1}},
    {"11 pixels right between two frames 0.1 s in", JumpAfter(5, {11, 0}),
     {.right = 1, .pressed = 1, .held = 6, .released = 1}},
    {"10 pixels is not more than the threshold", JumpAfter(5, {-10, 0}),
     {.pressed = 1, .held = 6, .released = 1}},
    {"a jump left and down", JumpAfter(2, {-30, -12}),
     {.left = 1, .down = 1, .pressed = 1, .held = 3, .released = 1}},
    {"a diagonal jump fires both axes in one frame", JumpAfter(1, {15, 15}),
     {.right = 1, .up = 1, .pressed = 1, .held = 2, .released = 1}},
    {"after 0.3 s of holding, no more swipes", JumpAfter(19, {0, 40}),
     {.pressed = 1, .held = 20, .released = 1}},
    {"one press may swipe on several frames", Line({300, 300}, {0, 20}, 4),
     {.up = 4, .pressed = 1, .held = 4, .released = 1}},
};

TEST(InputSwipe, SwipesAreFastMovesBetweenHeldFramesEarlyInAPress) {
  for (const SwipeCase& c : kSwipes) {
    SwipeWorld w;
    w.h.input.InjectPress(c.path[0].x, c.path[0].y);
    w.h.Frame();
    for (std::size_t i = 1; i < c.path.size(); ++i) {
      // A still frame injects nothing, so its held event has to come from the pointer that remains
      // down.
      if (c.path[i] != c.path[i - 1]) w.h.input.InjectMove(c.path[i].x, c.path[i].y);
      w.h.Frame();
    }
    w.h.input.InjectRelease(c.path.back().x, c.path.back().y);
    w.h.Frame();
    w.h.Frame();  // nothing more once the pointer is up
    EXPECT_EQ(w.counts, c.expected) << c.name;
  }
}

TEST(InputSwipe, ThePressFrameNeverSwipesAndANewPressStartsAfresh) {
  SwipeWorld w;
  w.h.input.InjectPress(100, 100);
  w.h.Frame();
  w.h.input.InjectRelease(100, 100);
  w.h.Frame();
  // The pause and the 400 pixels between the presses would both show if anything were left over
  // from the first press.
  w.h.RunFor(1);
  // A second press far away: the reference point and the clock start again.
  w.h.input.InjectPress(500, 500);
  w.h.Frame();
  EXPECT_EQ(w.manager->fingerUp, (Vec2{500, 500}));
  EXPECT_DOUBLE_EQ(w.manager->fingerDownTime, w.h.Now());
  w.h.input.InjectMove(520, 500);
  w.h.Frame();
  // The one swipe comes from the 20 pixel move; the press frame itself adds none.
  EXPECT_EQ(w.counts.right, 1);
  EXPECT_EQ(w.counts.pressed, 2);
  EXPECT_EQ(w.counts.released, 1);
}

}  // namespace
