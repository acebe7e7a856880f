// Local and world transforms, re-parenting, sibling order and paths.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node.h"

namespace engine {
namespace {

// Compares each component on its own, so a failure tells which axis is off.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The translation is allowed ten times the error of the four linear terms.
void ExpectSameMatrix(const Affine& m, const Affine& n) {
  EXPECT_NEAR(m.a, n.a, 1e-4);
  EXPECT_NEAR(m.b, n.b, 1e-4);
  EXPECT_NEAR(m.c, n.c, 1e-4);
  EXPECT_NEAR(m.d, n.d, 1e-4);
  EXPECT_NEAR(m.tx, n.tx, 1e-3);
  EXPECT_NEAR(m.ty, n.ty, 1e-3);
}

// The parent applies scale first, then rotation, then position, and the numbers below hold only in
// that order.
TEST(Transform, WorldComposesRotationScaleAndPosition) {
  Node root("root");
  Node* parent = root.CreateChild("p");
  parent->SetLocalPosition({1, 2, 5});
  parent->SetLocalEulerAngles({0, 0, 90});
  parent->SetLocalScale({2, 2, 1});
  Node* child = parent->CreateChild("c");
  child->SetLocalPosition({1, 0, 1});
  child->SetLocalEulerAngles({0, 0, 100});
  child->SetLocalScale({0.5f, 3, 1});

  // The offset (1, 0) is doubled to (2, 0), turned 90 degrees to (0, 2) and shifted by (1, 2) to
  // (1, 4); z simply adds up, 5 + 1 = 6.
  ExpectNear(child->Position(), {1, 4, 6});
  EXPECT_NEAR(child->EulerAngles().z, -170.0f, 1e-3);  // 190 folded into (-180, 180]
  // Scales multiply axis by axis in local terms: 2 * 0.5 = 1 and 2 * 3 = 6, whatever the rotations
  // are.
  ExpectNear(child->LossyScale(), {1, 6, 1});
  // (0, 1) becomes (0, 2) by scale, (-2, 0) by rotation and (-1, 2) by position; the inverse below
  // must walk the same steps backwards.
  ExpectNear(parent->TransformPoint({0, 1, 0}), {-1, 2, 5});
  ExpectNear(parent->InverseTransformPoint({-1, 2, 5}), {0, 1, 0});
  // The direction uses the full 90 + 100 = 190 degrees; cosine and sine give the same result as
  // for the folded -170.
  EXPECT_NEAR(child->Right().x, std::cos(190 * kDegToRad), 1e-5);
  EXPECT_NEAR(child->Right().y, std::sin(190 * kDegToRad), 1e-5);
}

// World values are stored as local ones by undoing the parent, so reading them back must return
// what was set. Setting the rotation after the position must not move the node.
TEST(Transform, WorldSettersInvertTheParent) {
  Node root("root");
  Node* parent = root.CreateChild("p");
  parent->SetLocalPosition({-3, 7, 0});
  parent->SetLocalEulerAngles({0, 0, 30});
  parent->SetLocalScale({2, 2, 1});
  Node* child = parent->CreateChild("c");
  child->SetPosition({4, -1, 0});
  child->SetEulerAngles({0, 0, -120});
  ExpectNear(child->Position(), {4, -1, 0});
  EXPECT_NEAR(child->EulerAngles().z, -120.0f, 1e-3);
  // World angle less the parent's: -120 - 30 = -150.
  EXPECT_NEAR(child->LocalEulerAngles().z, -150.0f, 1e-3);
}

// A negative scale on one axis flips the sense of turning, so the parent's mirroring has to be
// considered both when a world angle is read and when one is set.
TEST(Transform, MirroredParentTurnsRotationsTheOtherWay) {
  Node root("root");
  Node* mirror = root.CreateChild("m");
  mirror->SetLocalScale({-1, 1, 1});
  Node* child = mirror->CreateChild("c");
  child->SetLocalPosition({2, 0, 0});
  child->SetLocalEulerAngles({0, 0, 30});
  ExpectNear(child->Position(), {-2, 0, 0});
  // The local 30 degrees are seen as -30 through the mirror.
  EXPECT_NEAR(child->EulerAngles().z, -30.0f, 1e-3);
  child->SetEulerAngles({0, 0, 45});
  // To appear at 45 in the world, the child must hold -45 locally.
  EXPECT_NEAR(child->LocalEulerAngles().z, -45.0f, 1e-3);
  EXPECT_NEAR(child->LossyScale().x, -1.0f, 1e-5);
}

// A local placement for the new parent; the label names the failing case in the trace.
struct Placement {
  const char* label;
  Vec3 position, euler, scale;
};

// Parents a node can move under without shear, so its world placement can be kept.
const Placement kParents[] = {
    {"rotated and scaled", {5, -2, 0}, {0, 0, 135}, {3, 3, 1}},
    {"mirrored", {1, 1, 0}, {0, 0, 20}, {-2, 2, 1}},
    {"mirrored on y", {0, 4, 0}, {0, 0, -60}, {1, -1, 1}},
    {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
};

// The node starts under a turned, shrunken parent, so keeping its world matrix means solving for
// new local values, not copying the old ones.
TEST(Transform, KeepWorldReParentingKeepsTheWorldMatrix) {
  for (const Placement& p : kParents) {
    SCOPED_TRACE(p.label);
    Node root("root");
    Node* from = root.CreateChild("from");
    from->SetLocalPosition({-1, 2, 0});
    from->SetLocalEulerAngles({0, 0, 50});
    from->SetLocalScale({0.5f, 0.5f, 1});
    Node* to = root.CreateChild("to");
    to->SetLocalPosition(p.position);
    to->SetLocalEulerAngles(p.euler);
    to->SetLocalScale(p.scale);
    Node* n = from->CreateChild("n");
    n->SetLocalPosition({2, 1, 0});
    n->SetLocalEulerAngles({0, 0, -25});
    // The node's own scale may be uneven, as it acts before any rotation. An uneven scale on a
    // parent would shear a turned child, which position, angle and scale cannot express.
    n->SetLocalScale({1, 2, 1});
    // Held as a copy, since the node's matrix is worked out anew after the move.
    const Affine before = n->WorldMatrix();
    n->SetParent(to, true);
    EXPECT_EQ(n->Parent(), to);
    ExpectSameMatrix(n->WorldMatrix(), before);
  }
}

// With keepWorld off the node jumps: its local (1, 1) now counts from b at x = 10, giving (11, 1).
TEST(Transform, ReParentingWithoutKeepingWorldKeepsTheLocalValues) {
  Node root("root");
  Node* a = root.CreateChild("a");
  Node* b = root.CreateChild("b");
  b->SetLocalPosition({10, 0, 0});
  Node* n = a->CreateChild("n");
  n->SetLocalPosition({1, 1, 0});
  n->SetParent(b, false);
  EXPECT_EQ(n->LocalPosition(), (Vec3{1, 1, 0}));
  ExpectNear(n->Position(), {11, 1, 0});
}

// A node can go neither under its own descendant nor under itself. Both requests are ignored and
// leave the tree as it was.
TEST(Transform, ReParentingRefusesCycles) {
  Node root("root");
  Node* a = root.CreateChild("a");
  Node* b = a->CreateChild("b");
  a->SetParent(b);
  a->SetParent(a);
  EXPECT_EQ(a->Parent(), &root);
  EXPECT_EQ(b->Parent(), a);
}

std::vector<std::string> Names(const Node& n) {
  std::vector<std::string> out;
  for (const Node* c : n.Children()) out.push_back(c->Name());
  return out;
}

// Each step starts from the order the previous one left, so the expected lists must be read in
// sequence.
TEST(Hierarchy, SiblingOrder) {
  Node root("root");
  for (const char* name : {"a", "b", "c", "d"}) root.CreateChild(name);
  Node* c = root.Find("c");
  EXPECT_EQ(c->SiblingIndex(), 2);
  c->SetAsFirstSibling();
  EXPECT_EQ(Names(root), (std::vector<std::string>{"c", "a", "b", "d"}));
  root.Find("a")->SetAsLastSibling();
  EXPECT_EQ(Names(root), (std::vector<std::string>{"c", "b", "d", "a"}));
  root.Find("d")->SetSiblingIndex(99);  // clamped
  EXPECT_EQ(Names(root), (std::vector<std::string>{"c", "b", "a", "d"}));
  // d moves from index 3 to 1, and b and a each shift one place back.
  root.Find("d")->SetSiblingIndex(1);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"c", "d", "b", "a"}));
  // Re-parenting to the same parent moves the node to the end.
  root.Find("c")->SetParent(&root);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"d", "b", "a", "c"}));
}

// Two nodes are called Title at different depths, so a lookup by bare name could not tell them
// apart.
TEST(Hierarchy, FindAndPath) {
  Node root("Scene");
  Node* canvas = root.CreateChild("Canvas");
  Node* menu = canvas->CreateChild("MainMenu");
  Node* title = menu->CreateChild("Title");
  canvas->CreateChild("Title");

  EXPECT_EQ(root.Find("Canvas/MainMenu/Title"), title);
  EXPECT_EQ(canvas->Find("MainMenu/Title"), title);
  // A "." step and a doubled slash are skipped.
  EXPECT_EQ(root.Find("./Canvas//MainMenu"), menu);
  EXPECT_EQ(root.Find(""), &root);
  EXPECT_EQ(root.Find("Canvas/Missing"), nullptr);
  EXPECT_EQ(root.Find("Title"), nullptr);  // one level at a time
  // The root's own name is left out, so a path can be handed straight back to Find on the root.
  EXPECT_EQ(title->Path(), "Canvas/MainMenu/Title");
  EXPECT_EQ(root.Path(), "");
  EXPECT_TRUE(canvas->IsAncestorOf(title));
  EXPECT_FALSE(title->IsAncestorOf(canvas));
  // A node does not count as its own ancestor.
  EXPECT_FALSE(canvas->IsAncestorOf(canvas));
}

// The button is created after its parent's layer is set and still gets "Default": layers are not
// inherited.
TEST(Hierarchy, LayersBelongToEachNode) {
  Node root("root");
  Node* ui = root.CreateChild("ui");
  ui->SetLayer("UI");
  Node* button = ui->CreateChild("button");
  EXPECT_EQ(ui->Layer(), "UI");
  EXPECT_EQ(button->Layer(), "Default");
}

}  // namespace
}  // namespace engine
