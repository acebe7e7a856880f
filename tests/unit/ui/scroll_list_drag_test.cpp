#include <gtest/gtest.h>

#include <cmath>

#include "scroll_list_fixture.h"

namespace {

using engine::Vec2;
using ui_test::ScrollListFixture;

struct DragFixture : ScrollListFixture {
  DragFixture() {
    list->ReloadData(0);
    list->onBeginDrag.Add([this] { ++begins; });
  }
  // Drags the pointer up by `step` pixels a frame for `frames` frames, from `from`.
  void DragUp(Vec2 from, float step, int frames, bool release = true) {
    world.Press(from);
    Vec2 at = from;
    for (int i = 0; i < frames; ++i) {
      at.y += step;
      world.Move(at);
    }
    if (release) world.Release(at);
  }
  int begins = 0;
};

TEST(ScrollListDrag, TheListFollowsThePointerAndRaisesBeginDragOnce) {
  DragFixture f;
  f.DragUp({360, 500}, 20, 10, false);  // 200 pixels up: the content goes 200 units on
  EXPECT_TRUE(f.list->IsDragging());
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), 200);
  EXPECT_EQ(f.begins, 1);
  f.world.Move({360, 600});  // back down by 100
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), 100);
  f.world.Move({360, 300});  // far past the start: held at 0
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), 0);
  EXPECT_EQ(f.begins, 1);
}

TEST(ScrollListDrag, AFlingSlowsDownAndStops) {
  DragFixture f;
  f.DragUp({360, 300}, 30, 8, false);  // a quick flick of 240 pixels
  const float released = f.list->ScrollPosition();
  EXPECT_FLOAT_EQ(released, 240);
  f.world.Release({360, 540});
  EXPECT_GT(f.list->Velocity(), 0);
  float last = released, lastStep = 1e9f;
  int frames = 0;
  while (f.list->Velocity() != 0 && frames < 60 * 20) {
    f.world.Frame();
    const float step = f.list->ScrollPosition() - last;
    EXPECT_GE(step, 0);
    EXPECT_LE(step, lastStep + 1e-3f);  // never speeds up
    lastStep = step;
    last = f.list->ScrollPosition();
    ++frames;
  }
  EXPECT_EQ(f.list->Velocity(), 0) << "still moving after 20 s";
  EXPECT_GT(last, released + 100);  // it carried on well past the release point
  EXPECT_LT(last, f.list->ScrollSize());
  for (int i = 0; i < 30; ++i) f.world.Frame();
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), last);  // and stays put
}

TEST(ScrollListDrag, AFlingStopsAtTheEnd) {
  DragFixture f;
  f.list->SetScrollPosition(1300);
  f.DragUp({360, 300}, 40, 2);
  for (int i = 0; i < 120; ++i) f.world.Frame();
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), f.list->ScrollSize());
  EXPECT_EQ(f.list->Velocity(), 0);
}

TEST(ScrollListDrag, HoldingStillBeforeLettingGoDoesNotFling) {
  DragFixture f;
  f.DragUp({360, 300}, 30, 8, false);
  for (int i = 0; i < 60; ++i) f.world.Frame();  // held a second without moving
  f.world.Release({360, 540});
  const float at = f.list->ScrollPosition();
  for (int i = 0; i < 60; ++i) f.world.Frame();
  EXPECT_NEAR(f.list->ScrollPosition(), at, 1.0f);
}

}  // namespace

namespace {

TEST(ScrollListDrag, AHorizontalListFollowsSidewaysDrags) {
  ui_test::ScrollListFixture f;
  f.list->scrollDirection = engine::ScrollListView::Direction::Horizontal;
  f.list->ReloadData(0);
  // The view is 600 wide: records 0..5 start before its right edge.
  EXPECT_EQ(f.list->ActiveCellViews().size(), 6u);
  const auto corners =
      f.list->GetCellViewAtDataIndex(1)->GetNode()->GetComponent<engine::RectTransform>()->ScreenCorners();
  EXPECT_FLOAT_EQ(corners[0].x, 60 + 110);
  f.world.Press({500, 640});
  for (int i = 1; i <= 10; ++i) f.world.Move({500.0f - 20 * i, 640});  // 200 pixels left
  EXPECT_FLOAT_EQ(f.list->ScrollPosition(), 200);
  EXPECT_EQ(f.list->GetCellViewAtDataIndex(0), nullptr);  // scrolled out on the left
  EXPECT_NE(f.list->GetCellViewAtDataIndex(7), nullptr);
  f.world.Release({300, 640});
}

}  // namespace
