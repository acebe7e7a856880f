/*
 * Exercises the event tables through their static add, remove, dispatch and query calls. A table
 * is chosen by the argument types and an entry in it by the exact event name; handlers are matched
 * for removal by equality, so a caller may keep the handler or build an equal one. Several tests
 * change an entry from inside a running dispatch or from another thread, and pin down which
 * handlers that dispatch still calls. Results are gathered as text, characters or counts, so that
 * order and number of calls can be compared directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "events/event_dispacher.h"

namespace {

using spinsight::Callback;
using spinsight::EventDispacher;

// The tables live for the whole process: each test uses its own event names.
struct Recorder {
  std::vector<std::string> calls;
  void Plain() { calls.push_back("plain"); }
  void Int(int v) { calls.push_back("int " + std::to_string(v)); }
  // The cast drops the fraction, since to_string on a float would print its decimals as well.
  void Float(float v) { calls.push_back("float " + std::to_string(static_cast<int>(v))); }
  void IntString(int v, std::string s) { calls.push_back("pair " + std::to_string(v) + " " + s); }
};

TEST(EventsDispatcher, ANameNobodyRegisteredDoesNothing) {
  EventDispacher<>::Dispatch("events.nobody");
  EventDispacher<int>::Dispatch("events.nobody", 1);
  EventDispacher<int, std::string>::Dispatch("events.nobody", 1, "x");
  // Dispatching to an unknown name must not create an entry for it.
  EXPECT_FALSE(EventDispacher<>::HasEntry("events.nobody"));
}

TEST(EventsDispatcher, EachRegistrationRunsAndRemovalTakesOneAtATime) {
  Recorder r;
  const auto h = Callback<>::Bind(&r, &Recorder::Plain);
  EventDispacher<>::AddListener("events.twice", h);
  // Registering an equal handler again is not merged with the first: one dispatch now makes two
  // calls, and each removal takes back one of them.
  EventDispacher<>::AddListener("events.twice", h);
  EventDispacher<>::Dispatch("events.twice");
  EXPECT_EQ(r.calls.size(), 2u);

  // An equal handler made afresh removes a registration too.
  EventDispacher<>::RemoveListener("events.twice", Callback<>::Bind(&r, &Recorder::Plain));
  EXPECT_EQ(EventDispacher<>::ListenerCount("events.twice"), 1u);
  EventDispacher<>::Dispatch("events.twice");
  EXPECT_EQ(r.calls.size(), 3u);

  EventDispacher<>::RemoveListener("events.twice", h);
  // Removing the last handler removes the entry itself, not just its contents.
  EXPECT_FALSE(EventDispacher<>::HasEntry("events.twice"));
  EventDispacher<>::RemoveListener("events.twice", h);  // no entry: not an error
  EventDispacher<>::Dispatch("events.twice");
  EXPECT_EQ(r.calls.size(), 3u);
}

TEST(EventsDispatcher, RemovalTakesTheLastOccurrenceAndKeepsTheOrder) {
  std::vector<char> calls;
  const Callback<> a = [&] { calls.push_back('a'); };
  const Callback<> b = [&] { calls.push_back('b'); };
  for (const auto& h : {a, b, a}) EventDispacher<>::AddListener("events.order", h);
  // From a, b, a the last a goes, leaving a, b. Taking the first one instead would leave b, a and
  // fail the check below.
  EventDispacher<>::RemoveListener("events.order", a);
  EventDispacher<>::Dispatch("events.order");
  EXPECT_EQ(calls, (std::vector<char>{'a', 'b'}));
  EventDispacher<>::RemoveListener("events.order", Callback<>([] {}));  // not registered
  EXPECT_EQ(EventDispacher<>::ListenerCount("events.order"), 2u);
  // The handlers capture the local vector by reference and the table outlives this test, so they
  // are taken out before the vector goes.
  EventDispacher<>::RemoveListener("events.order", a);
  EventDispacher<>::RemoveListener("events.order", b);
}

TEST(EventsDispatcher, EachArgumentListIsItsOwnTable) {
  Recorder r;
  EventDispacher<>::AddListener("events.score", Callback<>::Bind(&r, &Recorder::Plain));
  EventDispacher<int>::AddListener("events.score", Callback<int>::Bind(&r, &Recorder::Int));
  // No float is dispatched here. A "float 5" among the calls would mean that the int dispatch had
  // reached this table too.
  EventDispacher<float>::AddListener("events.score", Callback<float>::Bind(&r, &Recorder::Float));
  EventDispacher<int, std::string>::AddListener(
      "events.score", Callback<int, std::string>::Bind(&r, &Recorder::IntString));

  EventDispacher<int>::Dispatch("events.score", 5);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"int 5"}));
  EventDispacher<int, std::string>::Dispatch("events.score", 2, "two");
  EventDispacher<>::Dispatch("events.score");
  EXPECT_EQ(r.calls, (std::vector<std::string>{"int 5", "pair 2 two", "plain"}));
  // Names are compared exactly.
  EventDispacher<int>::Dispatch("events.Score", 9);
  EventDispacher<int>::Dispatch("events.score ", 9);
  EXPECT_EQ(r.calls.size(), 3u);
}

TEST(EventsDispatcher, AHandlerRemovingItselfFinishesTheRunningDispatch) {
  std::vector<std::string> calls;
  // Declared before it is assigned so that the lambda can capture it by reference and name itself
  // for removal. The registered copy still equals it, because copies of a handler compare equal.
  Callback<int> self;
  self = [&](int v) {
    calls.push_back("self " + std::to_string(v));
    EventDispacher<int>::RemoveListener("events.self", self);
  };
  const Callback<int> after = [&](int v) { calls.push_back("after " + std::to_string(v)); };
  const Callback<int> added = [&](int v) { calls.push_back("added " + std::to_string(v)); };
  const Callback<int> adder = [&](int) { EventDispacher<int>::AddListener("events.self", added); };
  EventDispacher<int>::AddListener("events.self", self);
  EventDispacher<int>::AddListener("events.self", adder);
  EventDispacher<int>::AddListener("events.self", after);

  EventDispacher<int>::Dispatch("events.self", 1);
  // A dispatch calls the handlers that were registered when it began. Here self removes itself,
  // yet adder and after still run, while added joins the entry too late to be called with 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "after 1"}));
  // With adder gone, the next dispatch does not register added a second time. The entry then holds
  // after and added, in that order.
  EventDispacher<int>::RemoveListener("events.self", adder);
  EventDispacher<int>::Dispatch("events.self", 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"self 1", "after 1", "after 2", "added 2"}));
}

// The first handler empties the entry while it is being dispatched. The second is still called,
// since it was registered when the dispatch began, so runs reaches 2 although the entry no longer
// exists afterwards.
TEST(EventsDispatcher, AHandlerRemovingTheWholeEntryMidDispatchIsSafe) {
  int runs = 0;
  Callback<> first;
  const Callback<> second = [&] { ++runs; };
  first = [&] {
    ++runs;
    EventDispacher<>::RemoveListener("events.clear", first);
    EventDispacher<>::RemoveListener("events.clear", second);
  };
  EventDispacher<>::AddListener("events.clear", first);
  EventDispacher<>::AddListener("events.clear", second);
  EventDispacher<>::Dispatch("events.clear");
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(EventDispacher<>::HasEntry("events.clear"));
}

TEST(EventsDispatcher, AnEmptyHandlerIsNotRegistered) {
  EventDispacher<>::AddListener("events.empty", Callback<>());
  EXPECT_FALSE(EventDispacher<>::HasEntry("events.empty"));
}

TEST(EventsDispatcher, DispatchFromOtherThreadsWhileTheChainChangesReachesEveryHandler) {
  // Atomic because four threads run the handlers at the same time.
  std::atomic<int> steady{0};
  std::atomic<int> coming{0};
  const Callback<> always = [&] { ++steady; };
  const Callback<> sometimes = [&] { ++coming; };
  EventDispacher<>::AddListener("events.threads", always);
  constexpr int kThreads = 4;
  constexpr int kDispatches = 2000;
  {
    // A jthread joins in its destructor, so leaving this block waits for every dispatch to finish
    // before the counters are read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([] {
        for (int i = 0; i < kDispatches; ++i) EventDispacher<>::Dispatch("events.threads");
      });
    // Adds and removes a second handler while the threads dispatch, so their dispatches can meet
    // the entry with or without it.
    for (int i = 0; i < kDispatches; ++i) {
      EventDispacher<>::AddListener("events.threads", sometimes);
      EventDispacher<>::RemoveListener("events.threads", sometimes);
    }
  }
  // This handler stays registered throughout, so the count must be exact: 4 threads times 2000
  // dispatches is 8000. The other one is registered at most once at a time, so it can only be
  // bounded by the same number.
  EXPECT_EQ(steady.load(), kThreads * kDispatches);
  EXPECT_LE(coming.load(), kThreads * kDispatches);
  EXPECT_EQ(EventDispacher<>::ListenerCount("events.threads"), 1u);
  // The handler refers to a local counter, so it must leave the table before the test returns.
  EventDispacher<>::RemoveListener("events.threads", always);
}

}  // namespace
