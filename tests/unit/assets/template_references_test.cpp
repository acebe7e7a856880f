// References inside a template: node paths and component paths, resolved after the whole
// tree exists, and kept inside each instance.
#include <gtest/gtest.h>

#include "assets_test_support.h"

namespace assets_test {
namespace {

TEST(TemplateReferences, NodeAndComponentPathsIncludingForwardOnes) {
  LoaderFixture f;
  // "A" refers to "B", which is authored after it.
  engine::Node* root = f.Build(R"({"name": "R", "children": [
      {"name": "A", "components": [{"kind": "Probe", "other": "B/C", "twin": "B/C", "peer": "."}]},
      {"name": "B", "children": [{"name": "C", "components": [{"kind": "Probe", "other": "",
                                                               "twin": null}]}]}],
      "components": [{"kind": "ProbeBase"}]})");
  ASSERT_NE(root, nullptr);
  auto* a = Get<Probe>(root, "A");
  auto* c = Get<Probe>(root, "B/C");
  EXPECT_EQ(a->other, root->Find("B/C"));
  EXPECT_EQ(a->twin, c);
  EXPECT_EQ(a->peer, root->GetComponent<ProbeBase>());
  EXPECT_EQ(c->other, root);
  EXPECT_EQ(c->twin, nullptr);
}

TEST(TemplateReferences, BaseKindFindsDerivedKindsAndHashPicksTheNthMatch) {
  LoaderFixture f;
  // ProbeChild never declares its base; Probe does. Both count as ProbeBase.
  engine::Node* root = f.Build(R"({"children": [{"name": "S", "components": [
        {"kind": "ProbeChild", "tag": "first"}, {"kind": "Probe", "label": "second"},
        {"kind": "ProbeChild", "tag": "third"}]}],
      "components": [{"kind": "Probe", "peer": "S", "twin": "S#0",
                      "peers": ["S", "S#1", "S#2"]}]})");
  ASSERT_NE(root, nullptr);
  auto* p = root->GetComponent<Probe>();
  const auto& comps = root->Find("S")->Components();
  EXPECT_EQ(p->peer, comps[0].get());
  EXPECT_EQ(p->twin, comps[1].get());  // the first Probe on S
  ASSERT_EQ(p->listPeers.size(), 3u);
  EXPECT_EQ(p->listPeers[0], comps[0].get());
  EXPECT_EQ(p->listPeers[1], comps[1].get());
  EXPECT_EQ(p->listPeers[2], comps[2].get());
}

TEST(TemplateReferences, InstancesAreIndependentTrees) {
  LoaderFixture f;
  auto tpl = f.Parse(R"({"children": [{"name": "A", "components": [{"kind": "Probe", "other": "B"}]},
                                      {"name": "B"}]})");
  ASSERT_NE(tpl, nullptr);
  engine::Node* first = f.loader.Instantiate(*tpl, &f.holder);
  engine::Node* second = f.loader.Instantiate(*tpl, &f.holder);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(f.holder.ChildCount(), 2u);
  EXPECT_EQ(Get<Probe>(first, "A")->other, first->Find("B"));
  EXPECT_EQ(Get<Probe>(second, "A")->other, second->Find("B"));
  Get<Probe>(first, "A")->count = 5;
  EXPECT_EQ(Get<Probe>(second, "A")->count, 0);
}

TEST(TemplateReferences, NestedTemplatesKeepTheirOwnReferencesAndTakeOverrides) {
  LoaderFixture f;
  engine::Node* board = f.loader.Instantiate("Popups/Board", &f.holder);
  ASSERT_NE(board, nullptr) << (f.listErrors.empty() ? "" : f.listErrors[0]);
  engine::Node* settings = board->Find("Settings");
  engine::Node* popup = board->Find("Popup");
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(popup, nullptr);
  // Overrides on the nested root; the nested template's own placement otherwise.
  EXPECT_FALSE(settings->ActiveSelf());
  EXPECT_EQ(settings->LocalPosition(), (engine::Vec3{3, 4, 0}));
  EXPECT_EQ(popup->LocalPosition(), (engine::Vec3{0, 5, 0}));
  EXPECT_EQ(settings->GetComponent<ProbeBase>()->hp, 9);
  // Each copy's references stay inside that copy.
  auto* settingsPanel = Get<Probe>(settings, "Panel");
  auto* popupPanel = Get<Probe>(popup, "Panel");
  EXPECT_EQ(settingsPanel->other, settings);
  EXPECT_EQ(settingsPanel->twin, settingsPanel);
  EXPECT_EQ(popupPanel->other, popup);
  EXPECT_EQ(popupPanel->twin, popupPanel);
  // The outer template reaches into the nested nodes by path.
  auto* owner = Get<Probe>(board, "Owner");
  EXPECT_EQ(owner->other, settings->Find("Panel"));
  EXPECT_EQ(owner->peer, settings->GetComponent<ProbeBase>());
  EXPECT_EQ(owner->listPeers, (std::vector<ProbeBase*>{settingsPanel, popupPanel}));
  popupPanel->onClick.Invoke();
  EXPECT_EQ(popupPanel->listCalls, (std::vector<std::string>{"Bump"}));
  EXPECT_TRUE(settingsPanel->listCalls.empty());
}

}  // namespace
}  // namespace assets_test
