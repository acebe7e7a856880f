// The game flow's fields of the automation state dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/automation.h"
#include "flow_scene.h"

namespace {

class FlowAutomation : public flowtest::FlowScene {
 protected:
  // Gathers the fields as a state dump would show them. A field that yields null is left out
  // altogether, which is why the tests can ask whether a key exists.
  nlohmann::json Dump() {
    nlohmann::json j;
    for (const auto& [name, field] : h->scene->Context().automation->DumpFields())
      if (auto value = field(*h->scene); !value.is_null()) j[name] = value;
    return j;
  }
};

TEST_F(FlowAutomation, DumpsStateLevelOutcomeAndHint) {
  Boot(5, 2);
  nlohmann::json j = Dump();
  EXPECT_EQ(j["state"], "UI");
  EXPECT_EQ(j["level"], 2);
  EXPECT_EQ(j["won"], false);
  EXPECT_EQ(j["lost"], false);
  EXPECT_EQ(j["hint"], (nlohmann::json{{"step", 0}, {"count", 0}, {"shown", false}}));

  Play(2);
  h->RunFor(0.2);  // the free hint
  j = Dump();
  EXPECT_EQ(j["state"], "Play");
  EXPECT_EQ(j["level"], 2);
  EXPECT_EQ(j["hint"], (nlohmann::json{{"step", 0}, {"count", 1}, {"shown", true}}));

  game->DOLose();
  j = Dump();
  EXPECT_EQ(j["won"], false);
  EXPECT_EQ(j["lost"], true);
  // Runs just past the 2 s at which the popup replaces play.
  h->RunFor(2.1);
  EXPECT_EQ(Dump()["state"], "UI");

  // Only the first outcome of a level counts, so the win needs a freshly loaded level after the
  // loss.
  game->ReloadLevel();
  game->DOWin();
  j = Dump();
  EXPECT_EQ(j["won"], true);
  EXPECT_EQ(j["level"], 3) << "already the next level";
}

TEST_F(FlowAutomation, LeavesOutWhatNeedsAController) {
  // A bare harness has no scene instantiated in it, so there is no controller to supply state or
  // level. The outcome field still answers false instead of disappearing.
  h = std::make_unique<flowtest::Harness>();
  const nlohmann::json j = Dump();
  EXPECT_FALSE(j.contains("state"));
  EXPECT_FALSE(j.contains("level"));
  EXPECT_EQ(j["won"], false);
}

}  // namespace
