// Authored numbers a level cannot be played with (past float range, huge, or a length of
// zero or less) are refused with the usual line naming file, node and field.
#include <gtest/gtest.h>

#include "assets_test_support.h"

namespace assets_test {
namespace {

// Like a row of the general error table but without a message of its own, since all rows expect
// "number out of range".
struct NumberCase {
  const char* name;
  const char* text;
  const char* nodePath;
  const char* field;
};

// Every number here is valid JSON and fits a double. 1e39 is past the largest float, about 3.4e38,
// and 1e300 is refused even for the double field. A scale of 5000 would fit a float, so the scale
// has a tighter bound of its own. Reach accepts only values above 0, so both 0 and -5 fail.
const NumberCase kOutOfRange[] = {
    {"node scale 1e300", R"({"children": [{"name": "Spin", "scale": 1e300}]})", "Root/Spin", "scale"},
    {"node scale as a vector", R"({"children": [{"name": "Spin", "scale": [1, -1e39]}]})", "Root/Spin",
     "scale"},
    {"node scale past its bound", R"({"children": [{"name": "Spin", "scale": 5000}]})", "Root/Spin",
     "scale"},
    {"node position 1e39", R"({"name": "R", "position": [1e39, 0]})", "R", "position"},
    {"node rotation 1e300", R"({"name": "R", "rotation": 1e300})", "R", "rotation"},
    {"float field 1e39", R"({"components": [{"kind": "Probe", "speed": 1e39}]})", "Root", "Probe.speed"},
    {"double field 1e300", R"({"components": [{"kind": "Probe", "precise": 1e300}]})", "Root",
     "Probe.precise"},
    {"vector field", R"({"components": [{"kind": "Probe", "size": [1, 1e300]}]})", "Root", "Probe.size"},
    {"record field in a list", R"({"components": [{"kind": "Probe", "steps": [{"angle": 1}, {"angle": -1e39}]}]})",
     "Root", "Probe.steps[1].angle"},
    {"handler argument", R"({"components": [{"kind": "Probe", "onClick": [{"target": "", "kind": "Probe", "op": "Scale", "arg": 1e300}]}]})",
     "Root", "Probe.onClick[0].arg"},
    {"length of -5", R"({"components": [{"kind": "Probe", "reach": -5}]})", "Root", "Probe.reach"},
    {"length of 0", R"({"components": [{"kind": "Probe", "reach": 0}]})", "Root", "Probe.reach"},
    {"length of 1e39", R"({"components": [{"kind": "Probe", "reach": 1e39}]})", "Root", "Probe.reach"},
};

class TemplateNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TemplateNumbers, OutOfRangeIsOneLineNamingFileNodeAndField) {
  const NumberCase& c = GetParam();
  LoaderFixture f;
  EXPECT_EQ(f.Build(c.text), nullptr);
  ASSERT_EQ(f.listErrors.size(), 1u);
  const std::string& line = f.listErrors[0];
  // For the row "vector field" this is "case.json: Root: Probe.size: ". The path names the whole
  // vector and not the element at fault, whereas a list element does get its index.
  const std::string prefix = std::string("case.json: ") + c.nodePath + ": " + c.field + ": ";
  EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
  EXPECT_NE(line.find("number out of range"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateNumbers, ::testing::ValuesIn(kOutOfRange),
                         [](const auto& info) {
                           // Replaces each character a test name may not hold, so "length of -5"
                           // becomes "length_of__5". Two rows that differ only in punctuation
                           // would collide.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Guards against limits that are too strict. A negative scale, a rotation of two full turns and a
// tiny 1e-300 are all accepted, and a reach of exactly 100 shows that its upper bound is included.
TEST(TemplateNumbersInRange, OrdinaryAndEdgeValuesStillBuild) {
  LoaderFixture f;
  engine::Node* root = f.Build(
      R"({"name": "R", "scale": -2, "position": [-1000000, 0.5], "rotation": [0, 0, 720],
          "components": [{"kind": "Probe", "speed": -1e6, "precise": 1e-300, "reach": 100,
                          "size": [0.12, 0.68]}]})");
  // The error list is checked before it is indexed, so a null root with no error still fails with
  // a plain message.
  ASSERT_NE(root, nullptr) << (f.listErrors.empty() ? "" : f.listErrors[0]);
  auto* probe = root->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_FLOAT_EQ(probe->speed, -1e6f);
  EXPECT_FLOAT_EQ(probe->reach, 100);
  EXPECT_FLOAT_EQ(root->LocalScale().x, -2);
}

TEST(TemplateNumbersInRange, ANumberPastDoubleRangeIsBrokenJsonAtItsPlace) {
  // 1e400 exceeds even a double, whose limit is about 1.8e308, so parsing fails before any field
  // is looked at. The line therefore gives a place in the text and no node or field.
  LoaderFixture f;
  EXPECT_EQ(f.Build("{\n  \"components\": [{\"kind\": \"Probe\", \"speed\": 1e400}]}"), nullptr);
  ASSERT_EQ(f.listErrors.size(), 1u);
  EXPECT_EQ(f.listErrors[0].rfind("case.json: line 2, column ", 0), 0u) << f.listErrors[0];
  EXPECT_NE(f.listErrors[0].find("number overflow"), std::string::npos) << f.listErrors[0];
}

}  // namespace
}  // namespace assets_test
