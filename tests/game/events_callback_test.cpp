/*
 * Checks what a handler value promises its users: when two handlers are equal, that a call reaches
 * the bound function with its arguments, and that a handler bound to a component goes quiet once
 * that component is destroyed. The tests bind member functions of plain objects and of an engine
 * component, free functions and lambdas, then read the effects from counters or from a recorded
 * list of numbers. The component test needs a real world, because destruction takes effect when
 * the world steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/world/world.h"
#include "events/callback.h"
#include "game/game_kinds.h"

namespace {

using spinsight::Callback;

struct Listener {
  std::vector<int> calls;
  void OnA() { calls.push_back(1); }
  void OnB() { calls.push_back(2); }
  void OnValue(int v) { calls.push_back(v); }
  void OnPair(int a, float b) { calls.push_back(a + static_cast<int>(b)); }
  void OnConst() const { ++constCalls; }
  // Mutable because OnConst has to leave a trace while being callable through a pointer to const.
  mutable int constCalls = 0;
};

class Counter : public engine::Component {
 public:
  void Bump() { ++bumps; }
  int bumps = 0;
};

// Shared by both free functions and kept between tests, so a test resets it before reading it. The
// steps of 1 and 2 tell which function ran.
int freeCalls = 0;
void FreeOne() { ++freeCalls; }
void FreeTwo() { freeCalls += 2; }

TEST(EventsCallback, AHandlerIsItsTargetTogetherWithItsFunction) {
  Listener x;
  Listener y;
  EXPECT_EQ(Callback<>::Bind(&x, &Listener::OnA), Callback<>::Bind(&x, &Listener::OnA));
  EXPECT_FALSE(Callback<>::Bind(&x, &Listener::OnA) == Callback<>::Bind(&x, &Listener::OnB));
  EXPECT_FALSE(Callback<>::Bind(&x, &Listener::OnA) == Callback<>::Bind(&y, &Listener::OnA));
  EXPECT_EQ(Callback<>(&FreeOne), Callback<>(FreeOne));
  EXPECT_FALSE(Callback<>(&FreeOne) == Callback<>(&FreeTwo));
  EXPECT_FALSE(Callback<>(&FreeOne) == Callback<>::Bind(&x, &Listener::OnA));
  EXPECT_EQ(Callback<>(), Callback<>(nullptr));
  EXPECT_FALSE(Callback<>() == Callback<>(&FreeOne));
}

TEST(EventsCallback, ALambdaEqualsOnlyItsOwnCopies) {
  int n = 0;
  const Callback<> a = [&n] { ++n; };
  const Callback<> b = [&n] { ++n; };
  const Callback<> copy = a;
  EXPECT_EQ(a, copy);
  // The two lambdas have the same body and capture, yet each was made separately, so neither can
  // remove the other's registration.
  EXPECT_FALSE(a == b);
  copy();
  EXPECT_EQ(n, 1);
}

TEST(EventsCallback, CallsReachTheBoundFunctionWithTheirArguments) {
  Listener x;
  Callback<>::Bind(&x, &Listener::OnA)();
  Callback<int>::Bind(&x, &Listener::OnValue)(7);
  // OnPair cuts 4.5 down to 4 and adds 3, which gives the second 7 in the list.
  Callback<int, float>::Bind(&x, &Listener::OnPair)(3, 4.5f);
  EXPECT_EQ(x.calls, (std::vector<int>{1, 7, 7}));

  const Listener& constant = x;
  Callback<>::Bind(&constant, &Listener::OnConst)();
  EXPECT_EQ(x.constCalls, 1);

  freeCalls = 0;
  const Callback<> two(&FreeTwo);
  two();
  EXPECT_EQ(freeCalls, 2);

  const Callback<> none;
  EXPECT_FALSE(none);
  none();  // an empty handler does nothing
}

TEST(EventsCallback, AHandlerBoundToAComponentStopsWhenTheComponentIsDestroyed) {
  engine::World world{nullptr, spinsight::GameKinds()};
  engine::Node* node = world.GetScene().Root()->CreateChild("Counter");
  Counter* counter = node->AddComponent<Counter>();
  const Callback<> bump = Callback<>::Bind(counter, &Counter::Bump);
  // Bound while the component lives: binding to a freed one would itself touch freed memory.
  const Callback<> same = Callback<>::Bind(counter, &Counter::Bump);
  bump();
  EXPECT_EQ(counter->bumps, 1);
  node->Destroy();
  world.Step();  // the node and its component go at the end of the frame
  bump();        // would touch freed memory if it still ran
  EXPECT_EQ(bump, same) << "identity is unchanged";
}

}  // namespace
