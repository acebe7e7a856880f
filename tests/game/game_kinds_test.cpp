// The registration lists: a fresh World given the game's kinds builds every template the game
// ships, and knows every kind those templates name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/kinds.h"
#include "engine/assets/resource_loader.h"
#include "engine/assets/template.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/world/world.h"
#include "game/game_kinds.h"

namespace {

namespace fs = std::filesystem;

// data/scenes/*.json and data/levels/*.json, relative to data/.
std::vector<std::string> ShippedTemplates() {
  std::vector<std::string> out;
  for (const char* folder : {"scenes", "levels"})
    for (const auto& e : fs::directory_iterator(fs::path(SPINSIGHT_DATA_DIR) / folder))
      if (e.path().extension() == ".json") out.push_back(std::string(folder) + "/" + e.path().filename().string());
  // Directory iteration has no specified order, so sorting keeps the order of the files the same
  // from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

// Every "kind" a component of the document names, at any depth.
void CollectKinds(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    // Entries without a kind, or with one that is not a string, are passed over here.
    if (auto c = j.find("components"); c != j.end() && c->is_array())
      for (const auto& comp : *c)
        if (auto k = comp.find("kind"); k != comp.end() && k->is_string()) out.insert(k->get<std::string>());
    // The walk goes into each value, the components array included, so kinds nested in child nodes
    // or inside a component's own data are found too. The set drops repeats.
    for (const auto& [key, value] : j.items()) CollectKinds(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectKinds(value, out);
  }
}

TEST(GameKinds, AFreshWorldBuildsTheMainSceneAndEveryLevel) {
  const auto files = ShippedTemplates();
  // Without this lower bound, an empty data folder would let the loop below pass without building
  // anything.
  ASSERT_GE(files.size(), 31u);  // the main scene's parts and thirty levels
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // A new world for each file means no template can lean on something an earlier one left
    // behind.
    engine::World world{nullptr, spinsight::GameKinds()};
    auto& loader = world.Install(
        std::make_unique<engine::ResourceLoader>(SPINSIGHT_DATA_DIR, &world.GetLog()));
    std::string error;
    auto tpl = loader.LoadTemplate(file, &error);
    // A template that fails to load ends the test here with the loader's message, because the next
    // line dereferences it.
    ASSERT_NE(tpl, nullptr) << error;
    EXPECT_NE(loader.Instantiate(*tpl, world.GetScene().Root()), nullptr);
  }
}

TEST(GameKinds, EveryKindAShippedTemplateNamesIsListed) {
  std::set<std::string> named;
  for (const std::string& file : ShippedTemplates()) {
    std::ifstream in(fs::path(SPINSIGHT_DATA_DIR) / file);
    // Parsing accepts comments in the templates and throws on malformed JSON, which fails the
    // test.
    CollectKinds(nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true), named);
  }
  ASSERT_FALSE(named.empty());
  const engine::Registry& registry = spinsight::GameKinds()->registry;
  // EXPECT rather than ASSERT, so one run names every kind that is not registered.
  for (const std::string& kind : named) EXPECT_NE(registry.Find(kind), nullptr) << kind;
}

// The counterpart of the tests above: it shows that their success depends on the game's own list,
// not on kinds the engine already has.
TEST(GameKinds, TheEnginesKindsAloneDoNotBuildAGameLevel) {
  engine::World world;  // the engine's kinds only
  auto& loader = world.Install(
      std::make_unique<engine::ResourceLoader>(SPINSIGHT_DATA_DIR, &world.GetLog()));
  std::string error;
  EXPECT_EQ(loader.LoadTemplate("levels/Level_1.json", &error), nullptr);
  // The null result alone could also come from an unreadable file, so the message must name the
  // unknown kind as the cause.
  EXPECT_NE(error.find("unknown kind"), std::string::npos) << error;
}

}  // namespace
