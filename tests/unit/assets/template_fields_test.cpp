// Field values as authored: every value type, enums by name and number, records and lists,
// and the node's own placement.
#include <gtest/gtest.h>

#include "assets_test_support.h"

namespace assets_test {
namespace {

// Sets one field of each simple type in a single template. The values are picked to show
// conversions: a negative int, 255 as the largest unsigned char, and fractions that binary
// floating point holds exactly.
TEST(TemplateFields, ScalarsVectorsAndColoursReachTheComponent) {
  LoaderFixture f;
  engine::Node* root = f.Build(R"({"components": [{"kind": "Probe",
      "isOn": true, "count": -4, "speed": 2.5, "precise": 0.125, "small": 255, "label": "hi",
      "size": [3, 4], "offset": [1, 2], "tint": "#FF800040", "hp": 12, "enabled": false,
      "title": "Menu"}]})");
  ASSERT_NE(root, nullptr);
  auto* p = root->GetComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->isOn);
  EXPECT_EQ(p->count, -4);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_DOUBLE_EQ(p->precise, 0.125);
  EXPECT_EQ(p->small, 255);
  EXPECT_EQ(p->label, "title:Menu");  // the setter ran after the plain field
  EXPECT_EQ(p->size, (engine::Vec2{3, 4}));
  // Only two numbers were authored for this three-part vector, so z is 0.
  EXPECT_EQ(p->offset, (engine::Vec3{1, 2, 0}));
  EXPECT_FLOAT_EQ(p->tint.r, 1.0f);
  // The hex digits are read in pairs as red, green, blue and alpha. In "#FF800040" green is 80,
  // which is 128, and alpha is 40, which is 64, each divided by 255.
  EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(p->tint.b, 0.0f);
  EXPECT_NEAR(p->tint.a, 64 / 255.0f, 1e-6);
  EXPECT_EQ(p->hp, 12);  // inherited from the declared base
  EXPECT_FALSE(p->enabled);
}

TEST(TemplateFields, ColourArraysDefaultAlphaToOne) {
  LoaderFixture f;
  engine::Node* root = f.Build(R"({"components": [{"kind": "Probe", "tint": [0.5, 0.25, 0]}]})");
  ASSERT_NE(root, nullptr);
  // Three numbers leave alpha at 1, so a colour written without alpha is opaque.
  EXPECT_EQ(root->GetComponent<Probe>()->tint, (engine::Color{0.5f, 0.25f, 0, 1}));
}

TEST(TemplateFields, EnumsByNameOrNumberIncludingNestedEnums) {
  struct Case {
    const char* shape;
    Shape want;
  };
  // The shape text is pasted into the JSON as it stands, so names carry their own quotes and
  // numbers do not. Polygon answers to 7, its declared value, and not to 2, its position in the
  // list.
  const Case cases[] = {{R"("Box")", Shape::Box}, {"1", Shape::Box}, {R"("Polygon")", Shape::Polygon},
                        {"7", Shape::Polygon}, {"0", Shape::Circle}};
  for (const Case& c : cases) {
    LoaderFixture f;
    engine::Node* root = f.Build(std::string(R"({"components": [{"kind": "Probe", "mode": "Glow", "shape": )") +
                                 c.shape + "}]}");
    ASSERT_NE(root, nullptr) << c.shape;
    EXPECT_EQ(root->GetComponent<Probe>()->shape, c.want) << c.shape;
    EXPECT_EQ(root->GetComponent<Probe>()->mode, Probe::Mode::Glow);
  }
}

// References inside records resolve as they do in plain fields: "A" and "B" are children of the
// node that carries the Probe.
TEST(TemplateFields, RecordsAndListsOfEveryKind) {
  LoaderFixture f;
  engine::Node* root = f.Build(R"({"children": [{"name": "A"}, {"name": "B"}],
      "components": [{"kind": "Probe",
        "step": {"angle": 90, "target": "B", "ids": [4, 5]},
        "steps": [{"angle": 1}, {"target": "A"}, {}],
        "flags": [true, false, true],
        "names": ["x", "y"]}]})");
  ASSERT_NE(root, nullptr);
  auto* p = root->GetComponent<Probe>();
  EXPECT_FLOAT_EQ(p->step.angle, 90);
  EXPECT_EQ(p->step.target, root->Find("B"));
  EXPECT_EQ(p->step.listIds, (std::vector<int>{4, 5}));
  // The empty record {} still counts as an element, so there are three. The size is asserted
  // before the elements are indexed.
  ASSERT_EQ(p->listSteps.size(), 3u);
  EXPECT_FLOAT_EQ(p->listSteps[0].angle, 1);
  // The first step authored no target and keeps null, though the second one has a target: elements
  // do not share values.
  EXPECT_EQ(p->listSteps[0].target, nullptr);
  EXPECT_EQ(p->listSteps[1].target, root->Find("A"));
  EXPECT_EQ(p->listFlags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(p->listNames, (std::vector<std::string>{"x", "y"}));
}

TEST(TemplateFields, NodePlacementNameLayerAndActivity) {
  LoaderFixture f;
  // Shows the short forms. A single rotation is a turn about z, so 30 gives {0, 0, 30}; two scale
  // numbers leave z at 1; a single scale number applies to all three axes.
  engine::Node* root = f.Build(R"({"name": "Top", "layer": "UI", "position": [1, 2, 3],
      "rotation": 30, "scale": [2, 3],
      "children": [{"name": "Off", "active": false, "rotation": [10, 20, 45], "scale": 0.5}]})");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "Top");
  EXPECT_EQ(root->Layer(), "UI");
  EXPECT_EQ(root->LocalPosition(), (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(root->LocalEulerAngles(), (engine::Vec3{0, 0, 30}));
  EXPECT_EQ(root->LocalScale(), (engine::Vec3{2, 3, 1}));
  engine::Node* off = root->Find("Off");
  ASSERT_NE(off, nullptr);
  EXPECT_FALSE(off->ActiveSelf());
  EXPECT_EQ(off->LocalEulerAngles(), (engine::Vec3{10, 20, 45}));
  EXPECT_EQ(off->LocalScale(), (engine::Vec3{0.5f, 0.5f, 0.5f}));
  // The layer is not inherited: the parent is on "UI", but a child that names no layer is on
  // "Default".
  EXPECT_EQ(off->Layer(), "Default");
}

// The record is authored in part only. Setting "ids" must not disturb angle, and fields absent
// from the template keep the values their class gives them.
TEST(TemplateFields, UnsetFieldsKeepTheirDefaults) {
  LoaderFixture f;
  engine::Node* root = f.Build(R"({"components": [{"kind": "Probe", "step": {"ids": [1]}}]})");
  ASSERT_NE(root, nullptr);
  auto* p = root->GetComponent<Probe>();
  EXPECT_EQ(p->count, 0);
  EXPECT_TRUE(p->enabled);
  EXPECT_EQ(p->step.angle, 0);
  EXPECT_EQ(p->tint, engine::Color{});
}

}  // namespace
}  // namespace assets_test
