// A bad template never crashes: it fails with one error line naming the file, the node path
// and the field, and nothing gets built.
#include <gtest/gtest.h>

#include <string>

#include "assets_test_support.h"

namespace assets_test {
namespace {

// One bad template and the line it must produce. nodePath and field form the exact start of the
// line, and "what" only has to occur somewhere in it. The name becomes part of the test's name, so
// it must stay unique once its punctuation and spaces become underscores.
struct ErrorCase {
  const char* name;
  const char* text;
  const char* nodePath;
  const char* field;
  const char* what;
};

// An unnamed root is reported as "Root", and an unnamed nested template by its file name, so
// "Bad/Broken" gives Root/Broken. List positions count from zero: steps[1] is the second element.
// Some values sit just outside what is allowed: 300 exceeds the 255 an unsigned char holds, 3
// falls in the gap before Polygon's 7, and ".#1" asks for a second Probe on a node that has one.
const ErrorCase kCases[] = {
    {"unknown kind", R"({"name": "Root", "children": [{"name": "A", "components": [{"kind": "Nope"}]}]})",
     "Root/A", "components[0].kind", "unknown kind \"Nope\""},
    {"unknown field", R"({"children": [{"name": "A", "components": [{"kind": "Probe", "speeed": 1}]}]})",
     "Root/A", "Probe.speeed", "unknown field"},
    {"unknown node field", R"({"children": [{"name": "A", "positon": [1, 2]}]})", "Root/A",
     "positon", "unknown field"},
    {"int given a string", R"({"components": [{"kind": "Probe", "count": "three"}]})", "Root",
     "Probe.count", "expected an integer"},
    {"int given a fraction", R"({"components": [{"kind": "Probe", "count": 1.5}]})", "Root",
     "Probe.count", "expected an integer"},
    {"int out of range", R"({"components": [{"kind": "Probe", "small": 300}]})", "Root",
     "Probe.small", "out of range"},
    {"int past 64 bits", R"({"components": [{"kind": "Probe", "count": 18446744073709551615}]})",
     "Root", "Probe.count", "out of range"},
    {"bool given a number", R"({"components": [{"kind": "Probe", "isOn": 1}]})", "Root",
     "Probe.isOn", "expected true or false"},
    {"vector too short", R"({"components": [{"kind": "Probe", "size": [1]}]})", "Root",
     "Probe.size", "[x, y]"},
    {"colour out of range", R"({"components": [{"kind": "Probe", "tint": [2, 0, 0]}]})", "Root",
     "Probe.tint", "0..1"},
    {"colour bad hex", R"({"components": [{"kind": "Probe", "tint": "#12345G"}]})", "Root",
     "Probe.tint", "#RRGGBB"},
    {"enum unknown name", R"({"components": [{"kind": "Probe", "shape": "Triangle"}]})", "Root",
     "Probe.shape", "unknown value \"Triangle\""},
    {"enum unknown number", R"({"components": [{"kind": "Probe", "shape": 3}]})", "Root",
     "Probe.shape", "no value 3"},
    {"list element of a record", R"({"components": [{"kind": "Probe", "steps": [{"angle": 1}, {"angle": "x"}]}]})",
     "Root", "Probe.steps[1].angle", "expected a number"},
    {"unknown record field", R"({"components": [{"kind": "Probe", "step": {"angel": 1}}]})", "Root",
     "Probe.step.angel", "unknown field of Step"},
    {"node reference names nothing", R"({"children": [{"name": "A", "components": [{"kind": "Probe", "other": "A/Missing"}]}]})",
     "Root/A", "Probe.other", "no node at \"A/Missing\""},
    {"component reference to a node without it", R"({"children": [{"name": "A"}, {"name": "B", "components": [{"kind": "Probe", "peer": "A"}]}]})",
     "Root/B", "Probe.peer", "no ProbeBase on node \"A\""},
    {"component reference past the last match", R"({"name": "R", "components": [{"kind": "Probe", "twin": ".#1"}]})",
     "R", "Probe.twin", "no Probe #1"},
    {"missing asset", R"({"components": [{"kind": "Probe", "note": "notes/missing"}]})", "Root",
     "Probe.note", "missing asset \"notes/missing\""},
    {"handler op unknown", R"({"components": [{"kind": "Probe", "onClick": [{"target": "", "kind": "Probe", "op": "Jump"}]}]})",
     "Root", "Probe.onClick[0].op", "no operation \"Jump\""},
    {"handler target lacks the kind", R"({"children": [{"name": "A"}], "components": [{"kind": "Probe", "onClick": [{"target": "A", "kind": "Probe", "op": "Bump"}]}]})",
     "Root", "Probe.onClick[0].target", "no Probe on node \"A\""},
    {"handler argument of the wrong type", R"({"components": [{"kind": "Probe", "onClick": [{"target": "", "kind": "Probe", "op": "Add", "arg": "two"}]}]})",
     "Root", "Probe.onClick[0].arg", "expected an integer"},
    {"nested template missing", R"({"children": [{"template": "Popups/Nope", "name": "P"}]})",
     "Root/P", "template", "no template"},
    {"nested template broken", R"({"children": [{"template": "Bad/Broken"}]})", "Root/Broken",
     "template", "bad/Broken.json: line 4"},
    {"template nesting itself", R"({"children": [{"template": "Bad/Loop"}]})", "Root/Loop",
     "template", "nests itself"},
};

class TemplateErrors : public ::testing::TestWithParam<ErrorCase> {};

// Runs once per table row. The root must be null, the holder must stay empty, and exactly one
// error must be reported, so a failure may not set off follow-up errors.
TEST_P(TemplateErrors, OneLineNamesFileNodeAndFieldAndNothingIsBuilt) {
  const ErrorCase& c = GetParam();
  LoaderFixture f;
  // The counter is static and grows through the whole test program, so only the difference counts.
  // It catches a Probe that was built and then thrown away, which the null result and the empty
  // holder would not show.
  const int constructedBefore = Probe::constructed;
  EXPECT_EQ(f.Build(c.text), nullptr);
  EXPECT_EQ(f.holder.ChildCount(), 0u);
  EXPECT_EQ(Probe::constructed, constructedBefore);
  ASSERT_EQ(f.listErrors.size(), 1u);
  const std::string& line = f.listErrors[0];
  // For the row "unknown field" this is "case.json: Root/A: Probe.speeed: ".
  const std::string prefix = std::string("case.json: ") + c.nodePath + ": " + c.field + ": ";
  // With a start position of 0, rfind can match only at the very beginning, so a result of 0 means
  // the line starts with the prefix.
  EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
  EXPECT_NE(line.find(c.what), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateErrors, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "int given a string" becomes "int_given_a_string". The cast
                           // matters because isalnum is undefined for negative char values.
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(TemplateErrorsFromFiles, BrokenJsonGivesFileLineAndColumnAndTheCallerCarriesOn) {
  LoaderFixture f;
  EXPECT_EQ(f.loader.Instantiate("Bad/Broken", &f.holder), nullptr);
  EXPECT_EQ(f.holder.ChildCount(), 0u);
  ASSERT_EQ(f.listErrors.size(), 1u);
  // Broken JSON has no node tree to point into, so the line gives a position in the text instead
  // of a node path and field. The column is part of the check, so editing the broken file can fail
  // this test.
  EXPECT_EQ(f.listErrors[0].rfind("bad/Broken.json: line 4, column 18: broken JSON", 0), 0u)
      << f.listErrors[0];
  // A good template loads right after.
  EXPECT_NE(f.loader.Instantiate("Levels/Level_7", &f.holder), nullptr);
  // Still one: the good load added no error, and the earlier failure was not reported again.
  EXPECT_EQ(f.listErrors.size(), 1u);
}

// Builds depth nodes, each the only child of the one before, around an empty innermost node. Each
// step opens an object and an array, so the text nests 2 * depth + 1 levels: depth 2 gives 5.
std::string NestedChildren(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
  text += "{}";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

TEST(TemplateNesting, ADeepTemplateIsOneLineAndNothingIsBuilt) {
  // 32 gives 65 levels, the first depth over the limit of 64. 20000 gives 40001, deep enough to
  // show that the limit stops the work before recursion can exhaust the stack.
  for (const int depth : {20000, 32}) {
    SCOPED_TRACE(depth);
    LoaderFixture f;
    EXPECT_EQ(f.Build(NestedChildren(depth)), nullptr);
    EXPECT_EQ(f.holder.ChildCount(), 0u);
    ASSERT_EQ(f.listErrors.size(), 1u);
    // The whole line is compared. The place is given as "(root)" and "nesting", not as the path of
    // the node that went too deep.
    EXPECT_EQ(f.listErrors[0], "case.json: (root): nesting: nested deeper than 64 levels");
  }
}

TEST(TemplateNesting, NodesNestedWithinTheLimitBuild) {
  LoaderFixture f;
  // Each node is an object in an array: 31 levels of nodes and the innermost take 63.
  engine::Node* root = f.Build(NestedChildren(31));
  ASSERT_NE(root, nullptr) << f.listErrors[0];
  int depth = 0;
  // Follows first children down to the innermost node, which has none. It counts links, not nodes,
  // so 32 nodes give 31.
  for (engine::Node* n = root; n->ChildCount() > 0; n = n->Child(0)) ++depth;
  EXPECT_EQ(depth, 31);
}

// The error must contain the path as the caller wrote it, so the caller can find the request that
// failed.
TEST(TemplateErrorsFromFiles, MissingTemplateIsOneErrorAndNull) {
  LoaderFixture f;
  EXPECT_EQ(f.loader.LoadTemplate("Levels/Level_99"), nullptr);
  ASSERT_EQ(f.listErrors.size(), 1u);
  EXPECT_NE(f.listErrors[0].find("Levels/Level_99"), std::string::npos);
}

}  // namespace
}  // namespace assets_test
