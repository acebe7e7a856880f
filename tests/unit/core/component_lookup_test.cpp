// Finding components by kind on a node, its children, its ancestors and the scene.
#include <gtest/gtest.h>

#include "engine/time/alpha_target.h"
#include "unit/core/scene_fixture.h"

namespace engine {
namespace {

// Looks components up by type on a small tree with one inactive branch. The empty structs form a
// family, so a search for a base can be told from one for an exact kind. The fixture builds the
// tree in its member initialisers, and the tests then search a node, downwards, upwards and the
// whole scene.
struct Shape : Component {};
struct Circle : Shape {};
struct Box : Shape {};
struct Label : Component {};
struct Faded : Component, AlphaTarget {
  float GetAlpha() const override { return 1; }
  void SetAlpha(float) override {}
};

class Lookup : public test::SceneFixture {
 protected:
  // a (Box, Label) / b (Circle) / b/c inactive (Circle) / b/c/d (Box)
  Node* a = Root()->CreateChild("a");
  // Members are initialised in the order they are declared, so a parent must stand above its
  // child, and a node above its components.
  Node* b = a->CreateChild("b");
  Node* c = b->CreateChild("c");
  Node* d = c->CreateChild("d");
  Box* boxA = a->AddComponent<Box>();
  Label* label = a->AddComponent<Label>();
  Circle* circleB = b->AddComponent<Circle>();
  Circle* circleC = c->AddComponent<Circle>();
  Box* boxD = d->AddComponent<Box>();
  // Runs after the members are built, so c is switched off only once its whole branch is in place.
  void SetUp() override { c->SetActive(false); }
};

TEST_F(Lookup, ADerivedKindIsFoundForItsBase) {
  EXPECT_EQ(a->GetComponent<Shape>(), boxA);
  EXPECT_EQ(a->GetComponent<Circle>(), nullptr);
  EXPECT_EQ(b->GetComponent<Shape>(), circleB);
  // Both components match here, and the one added first is returned.
  EXPECT_EQ(a->GetComponent<Component>(), boxA);
  EXPECT_EQ(a->GetComponents<Component>().size(), 2u);
}

TEST_F(Lookup, AnInterfaceIsFoundOnTheComponentThatImplementsIt) {
  auto* faded = b->AddComponent<Faded>();
  EXPECT_EQ(b->GetComponent<AlphaTarget>(), faded);
}

TEST_F(Lookup, ChildrenAreActiveOnlyUnlessAsked) {
  EXPECT_EQ(a->GetComponentsInChildren<Shape>(), (std::vector<Shape*>{boxA, circleB}));
  EXPECT_EQ(a->GetComponentsInChildren<Shape>(true),
            (std::vector<Shape*>{boxA, circleB, circleC, boxD}));
  // The only Box below b sits on d, which is not switched off itself but hangs under the inactive
  // c.
  EXPECT_EQ(b->GetComponentInChildren<Box>(), nullptr);
  EXPECT_EQ(b->GetComponentInChildren<Box>(true), boxD);
  // Asked on an inactive node itself.
  EXPECT_TRUE(d->GetComponentsInChildren<Box>().empty());
  EXPECT_EQ(d->GetComponentInChildren<Box>(true), boxD);
  EXPECT_EQ(scene.FindAll<Circle>(), (std::vector<Circle*>{circleB}));
  EXPECT_EQ(scene.FindAll<Circle>(true).size(), 2u);
}

TEST_F(Lookup, ParentsAreSearchedFromTheNodeUp) {
  EXPECT_EQ(d->GetComponentInParent<Box>(), boxD);
  // The search upwards takes no notice of c being inactive.
  EXPECT_EQ(d->GetComponentInParent<Circle>(), circleC);
  EXPECT_EQ(d->GetComponentInParent<Label>(), label);
  EXPECT_EQ(a->GetComponentInParent<Circle>(), nullptr);
}

TEST_F(Lookup, ADestroyedComponentIsGoneAfterTheFrame) {
  b->DestroyComponent(circleB);
  Frame();
  EXPECT_EQ(b->GetComponent<Shape>(), nullptr);
  EXPECT_TRUE(b->Components().empty());
}

}  // namespace
}  // namespace engine
