// Every query against one collider, over shapes × start inside/outside × collider state ×
// zero-length segment.
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

#include "physics_fixture.h"

namespace {

using engine::Vec2;

enum class Shape { Circle, Box, ConcavePolygon };
// BornInactive differs from ParentInactive in timing: the parent is switched off before the
// collider exists, so physics never meets it in a live state.
enum class State { Enabled, Disabled, NodeInactive, ParentInactive, BornInactive };

// The casts run along y = -0.5 from x = -3 to x = 3; every shape spans x in [-1, 1] there.
constexpr float kLineY = -0.5f;
// Inside all three shapes: it is about 0.707 from the circle's centre, and in the quarter of the
// square that the L keeps.
constexpr Vec2 kInside{-0.5f, kLineY};
constexpr Vec2 kOutside{-3.0f, kLineY};
constexpr Vec2 kEnd{3.0f, kLineY};

// Where a cast from the left enters the shape, and the outline's normal there.
Vec2 EntryPoint(Shape s) {
  // The unit circle meets y = -0.5 at x = -sqrt(1 - 0.25), about -0.866. The box and the L both
  // have their left side at x = -1.
  return s == Shape::Circle ? Vec2{-std::sqrt(1.0f - kLineY * kLineY), kLineY}
                            : Vec2{-1.0f, kLineY};
}
// On a unit circle around the origin the outward normal has the same coordinates as the point
// itself.
Vec2 EntryNormal(Shape s) { return s == Shape::Circle ? EntryPoint(s) : Vec2{-1.0f, 0.0f}; }

// The parameters are shape, start inside, state and zero length. The test body and the name
// generator read them by position, so all must keep the order used in Combine.
class QueryCase : public PhysicsTest,
                  public ::testing::WithParamInterface<std::tuple<Shape, bool, State, bool>> {
 protected:
  // Builds the collider under a parent at the origin, in the given state.
  engine::Collider2D* Build(Shape shape, State state) {
    engine::Node* parent = MakeNode("parent");
    if (state == State::BornInactive) parent->SetActive(false);
    engine::Node* node = MakeNode("collider", {}, 0, {1, 1}, parent);
    engine::Collider2D* c = nullptr;
    switch (shape) {
      case Shape::Circle: c = AddCircle(node, 1); break;
      case Shape::Box: c = AddBox(node, {2, 2}); break;
      case Shape::ConcavePolygon:  // an L: the square's top-right quarter cut away
        // The cut is above y = 0, so the cast line crosses the full width of the lower half and
        // enters only once.
        c = AddPolygon(node, {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}});
        break;
    }
    physics.SyncAndStep();  // the collider has been seen enabled before its state changes
    if (state == State::Disabled) c->SetEnabled(false);
    if (state == State::NodeInactive) node->SetActive(false);
    if (state == State::ParentInactive) parent->SetActive(false);
    return c;
  }
};

TEST_P(QueryCase, ReportsOnlyWhatTheRulesAllow) {
  const auto [shape, startInside, state, zeroLength] = GetParam();
  engine::Collider2D* c = Build(shape, state);
  const bool isLive = state == State::Enabled;
  const Vec2 a = startInside ? kInside : kOutside;
  const Vec2 b = zeroLength ? a : kEnd;

  EXPECT_EQ(physics.OverlapPoint(a), isLive && startInside ? c : nullptr);
  EXPECT_EQ(physics.OverlapPointAll(a).size(), isLive && startInside ? 1u : 0u);

  // A real segment reports a collider only if it enters from outside; one that already holds the
  // start is left out. A zero-length segment works as a point test instead, so there the start
  // must be inside.
  const bool expectHit = isLive && (zeroLength ? startInside : !startInside);
  const auto all = physics.LinecastAll(a, b);
  const auto first = physics.Linecast(a, b);
  // These have to be ASSERTs, because the lines below index all and dereference first.
  ASSERT_EQ(all.size(), expectHit ? 1u : 0u);
  ASSERT_EQ(first.has_value(), expectHit);
  if (!expectHit) return;

  EXPECT_EQ(all[0].collider, c);
  EXPECT_EQ(first->collider, c);
  const Vec2 point = zeroLength ? a : EntryPoint(shape);
  EXPECT_NEAR(first->point.x, point.x, 1e-4);
  EXPECT_NEAR(first->point.y, point.y, 1e-4);
  // For the box, going from x = -3 to x = -1 gives a distance of 2, and 2 of the 6 units make a
  // fraction of 1/3.
  const float distance = zeroLength ? 0.0f : point.x - a.x;
  EXPECT_NEAR(first->distance, distance, 1e-4);
  // A zero-length segment has b.x equal to a.x, so its fraction is given directly to avoid
  // dividing by zero.
  EXPECT_NEAR(first->fraction, zeroLength ? 0.0f : distance / (b.x - a.x), 1e-4);
  EXPECT_NEAR(all[0].distance, first->distance, 1e-5);
  if (!zeroLength) {
    EXPECT_NEAR(first->normal.x, EntryNormal(shape).x, 1e-4);
    EXPECT_NEAR(first->normal.y, EntryNormal(shape).y, 1e-4);
  }
}

// These strings become parts of the test names, where GoogleTest accepts only letters, digits and
// underscores.
const char* Name(Shape s) {
  switch (s) {
    case Shape::Circle: return "Circle";
    case Shape::Box: return "Box";
    case Shape::ConcavePolygon: return "ConcavePolygon";
  }
  return "";
}
const char* Name(State s) {
  switch (s) {
    case State::Enabled: return "Enabled";
    case State::Disabled: return "Disabled";
    case State::NodeInactive: return "NodeInactive";
    case State::ParentInactive: return "ParentInactive";
    case State::BornInactive: return "BornInactive";
  }
  return "";
}

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads must stay in the
// namespace of the enums. They make a failure show names instead of raw values.
void PrintTo(Shape s, std::ostream* os) { *os << Name(s); }
void PrintTo(State s, std::ostream* os) { *os << Name(s); }

// Yields 3 × 2 × 5 × 2 = 60 tests, with names such as Circle_StartInside_Enabled_Segment.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryCase,
    ::testing::Combine(::testing::Values(Shape::Circle, Shape::Box, Shape::ConcavePolygon),
                       ::testing::Bool(),
                       ::testing::Values(State::Enabled, State::Disabled, State::NodeInactive,
                                         State::ParentInactive, State::BornInactive),
                       ::testing::Bool()),
    [](const auto& info) {
      const auto& p = info.param;
      return std::string(Name(std::get<0>(p))) +
             (std::get<1>(p) ? "_StartInside_" : "_StartOutside_") + Name(std::get<2>(p)) +
             (std::get<3>(p) ? "_ZeroLength" : "_Segment");
    });

}  // namespace
