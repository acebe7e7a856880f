// Handler lists: authored bindings to operations by name, checked at load, called in order.
#include <gtest/gtest.h>

#include "assets_test_support.h"

namespace assets_test {
namespace {

// The Target node holds a ProbeChild first and a Probe second, so a call bound by kind "Probe" and
// one bound by "ProbeBase" land on different components of the same node. The eight entries cover
// each argument type, an omitted argument and an inherited operation.
TEST(HandlerListBinding, AuthoredCallsRunInOrderWithTheirArguments) {
  LoaderFixture f;
  engine::Node* root = f.Build(R"({"children": [{"name": "Target", "components": [
        {"kind": "ProbeChild"}, {"kind": "Probe", "hp": 1}]}],
      "components": [{"kind": "Probe", "onClick": [
        {"target": "Target", "kind": "Probe", "op": "Bump"},
        {"target": "Target", "kind": "Probe", "op": "Add", "arg": 3},
        {"target": "Target", "kind": "Probe", "op": "Say", "arg": "hi"},
        {"target": "Target", "kind": "Probe", "op": "Toggle", "arg": true},
        {"target": "Target", "kind": "Probe", "op": "Scale", "arg": 0.5},
        {"target": "Target", "kind": "Probe", "op": "Add"},
        {"target": "Target", "kind": "Probe", "op": "Heal", "arg": 4},
        {"target": "Target", "kind": "ProbeBase", "op": "Heal", "arg": 10}]}]})");
  ASSERT_NE(root, nullptr);
  auto* source = root->GetComponent<Probe>();
  auto* target = Get<Probe>(root, "Target");
  auto* child = Get<ProbeChild>(root, "Target");
  EXPECT_EQ(source->onClick.Size(), 8u);
  EXPECT_TRUE(target->listCalls.empty());  // bound, not called
  source->onClick.Invoke();
  // Heal changes hp without logging, so eight bound calls leave six entries. Add authored without
  // "arg" receives 0, and std::to_string prints a float with six decimals.
  EXPECT_EQ(target->listCalls, (std::vector<std::string>{"Bump", "Add 3", "Say hi", "Toggle on",
                                                         "Scale 0.500000", "Add 0"}));
  EXPECT_EQ(target->hp, 5);   // Heal through the kind that inherits it
  EXPECT_EQ(child->hp, 10);   // the first ProbeBase on the node is the ProbeChild
  source->onClick.Invoke();
  // Invoking does not use the list up: the same six logging calls run again, 6 + 6 = 12.
  EXPECT_EQ(target->listCalls.size(), 12u);
}

TEST(HandlerListBinding, CodeMayAddCallsAndAHandlerMayClearTheList) {
  engine::HandlerList list;
  std::vector<int> seen;
  list.Add([&] { seen.push_back(1); });
  // Clears the list from inside a running call. The third handler must still run, so Invoke cannot
  // depend on the live list staying unchanged while it works.
  list.Add([&] {
    seen.push_back(2);
    list.Clear();
  });
  list.Add([&] { seen.push_back(3); });
  list.Invoke();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));  // the clear applies from the next call
  EXPECT_TRUE(list.IsEmpty());
  list.Invoke();
  EXPECT_EQ(seen.size(), 3u);
}

// The target "." means the instance's own node. Two instances of one parsed template must not
// share bound calls, so invoking a's list leaves b's log empty.
TEST(HandlerListBinding, EachInstanceBindsItsOwnTargets) {
  LoaderFixture f;
  auto tpl = f.Parse(R"({"components": [{"kind": "Probe",
      "onClick": [{"target": ".", "kind": "Probe", "op": "Bump"}]}]})");
  ASSERT_NE(tpl, nullptr);
  auto* a = f.loader.Instantiate(*tpl, &f.holder)->GetComponent<Probe>();
  auto* b = f.loader.Instantiate(*tpl, &f.holder)->GetComponent<Probe>();
  a->onClick.Invoke();
  EXPECT_EQ(a->listCalls.size(), 1u);
  EXPECT_TRUE(b->listCalls.empty());
}

TEST(HandlerListBinding, CallsOnADestroyedTargetAreSkipped) {
  LoaderFixture f;
  engine::Node* root = f.Build(R"({"children": [{"name": "Target", "components": [
        {"kind": "Probe"}]}],
      "components": [{"kind": "Probe", "onClick": [
        {"target": "Target", "kind": "Probe", "op": "Bump"},
        {"target": ".", "kind": "Probe", "op": "Bump"}]}]})");
  ASSERT_NE(root, nullptr);
  auto* source = root->GetComponent<Probe>();
  engine::Node* targetNode = root->Find("Target");
  auto* target = Get<Probe>(root, "Target");
  int codeCalls = 0;
  // Passing a component to Add ties the lambda to that component's life, so it is skipped like an
  // authored call once the target is gone.
  source->onClick.Add(*target, [&codeCalls] { ++codeCalls; });
  const engine::HandlerList kept = source->onClick;  // a copy outlives the target as well
  targetNode->DestroyComponent(target);  // outside a scene the component is freed at once
  source->onClick.Invoke();
  kept.Invoke();
  EXPECT_EQ(codeCalls, 0);
  // Two lists were invoked, the original and its copy. In each, the call on Target was skipped and
  // the call on "." still ran, which gives one "Bump" per Invoke.
  EXPECT_EQ(source->listCalls, (std::vector<std::string>{"Bump", "Bump"}));  // live target
}

}  // namespace
}  // namespace assets_test
