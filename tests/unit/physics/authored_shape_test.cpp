// Collider sizes as authored in a level: a shape of no size, a negative one, or one past any
// level's size is refused with the template's usual line, instead of a level that cannot be won.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/resource_loader.h"
#include "engine/platform/log.h"
#include "engine/world/engine_kinds.h"

namespace {

// The component's JSON is pasted into a level, and the field is the name its error line must give.
struct ShapeCase {
  const char* component;
  const char* field;
};

TEST(AuthoredShapes, SizesOutOfRangeAreOneLineNamingFileNodeAndField) {
  // Each value breaks the range in its own way: 1e39 is past any float, 5000 is finite but too
  // large, and in a pair one bad number is enough, as in [0.5, -1]. Offsets have limits too.
  const ShapeCase cases[] = {
      {R"({"kind": "CircleCollider2D", "radius": 1e39})", "CircleCollider2D.radius"},
      {R"({"kind": "CircleCollider2D", "radius": -5})", "CircleCollider2D.radius"},
      {R"({"kind": "CircleCollider2D", "radius": 0})", "CircleCollider2D.radius"},
      {R"({"kind": "CircleCollider2D", "radius": 5000})", "CircleCollider2D.radius"},
      {R"({"kind": "BoxCollider2D", "size": [0.5, -1]})", "BoxCollider2D.size"},
      {R"({"kind": "BoxCollider2D", "size": [1e300, 1]})", "BoxCollider2D.size"},
      {R"({"kind": "BoxCollider2D", "offset": [1e300, 0]})", "BoxCollider2D.offset"},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.component);
    // Log, list and loader are made anew for each case, so the count below covers that case alone.
    engine::Log log(false);
    std::vector<std::string> errors;
    // Only error lines are kept; other levels do not count towards the one line expected.
    log.AddSink([&](engine::Log::Level level, std::string_view line) {
      if (level == engine::Log::Level::Error) errors.emplace_back(line);
    });
    engine::ResourceLoader loader(SPINSIGHT_DATA_DIR, &log, engine::EngineKinds());
    // The component sits on a child, so the line has to give the path Level/Spin1 and not just the
    // top node's name.
    const std::string text =
        std::string(R"({"name": "Level", "children": [{"name": "Spin1", "components": [)") +
        c.component + "]}]}";
    EXPECT_EQ(loader.ParseTemplateText(text, "levels/Level_x.json"), nullptr);
    // Must stop the test on failure, because errors[0] is read below.
    ASSERT_EQ(errors.size(), 1u);
    const std::string prefix = std::string("levels/Level_x.json: Level/Spin1: ") + c.field + ": ";
    // rfind from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("number out of range"), std::string::npos) << errors[0];
  }
}

// The sink takes lines of every level here, so the refusal must be the only thing logged. The
// lower bound is exclusive and the upper one inclusive.
TEST(AuthoredShapes, TheLineSaysTheBounds) {
  engine::Log log(false);
  std::vector<std::string> errors;
  log.AddSink([&](engine::Log::Level, std::string_view line) { errors.emplace_back(line); });
  engine::ResourceLoader loader(SPINSIGHT_DATA_DIR, &log, engine::EngineKinds());
  EXPECT_EQ(loader.ParseTemplateText(
                R"({"name": "L", "components": [{"kind": "CircleCollider2D", "radius": -5}]})", "l.json"),
            nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{
                        "l.json: L: CircleCollider2D.radius: number out of range (above 0, at most 1000)"});
}

// The box side of exactly 1000 shows that the upper limit itself is allowed.
TEST(AuthoredShapes, TheSizesLevelsUseLoad) {
  engine::Log log(false);
  engine::ResourceLoader loader(SPINSIGHT_DATA_DIR, &log, engine::EngineKinds());
  EXPECT_NE(loader.ParseTemplateText(
                R"({"components": [{"kind": "CircleCollider2D", "radius": 0.21},
                                   {"kind": "BoxCollider2D", "size": [0.12, 1000]}]})",
                "case.json"),
            nullptr);
}

}  // namespace
