// Each World knows the kinds it was given, and no other World's.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/kinds.h"
#include "engine/assets/registry.h"
#include "engine/assets/resource_loader.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/world/engine_kinds.h"
#include "engine/world/world.h"

namespace world_test {

class Marker : public engine::Component {
  SPINSIGHT_KIND(Marker, engine::Component)
 public:
  // Starts at 0, so reading 4 later proves that the template's field was applied.
  int value = 0;
};

// Defines the function that WithMarker calls by name; a set of kinds knows Marker only after that
// call.
SPINSIGHT_REGISTER_KIND(Marker) { kind.Field("value", &Marker::value); }

namespace {

// Builds a new set on each call, so worlds made from separate calls share no registry. The
// engine's kinds go in as well, which is why the marked world still finds SpriteRenderer.
std::shared_ptr<const engine::Kinds> WithMarker() {
  auto k = std::make_shared<engine::Kinds>();
  engine::RegisterEngineKinds(*k);
  SpinsightRegisterKind_Marker(k->registry);
  return k;
}

constexpr const char* kMarked = R"({"name": "M", "components": [{"kind": "Marker", "value": 4}]})";

TEST(WorldKinds, TwoWorldsKnowOnlyTheKindsEachWasGiven) {
  engine::World marked{nullptr, WithMarker()};
  engine::World plain;
  EXPECT_NE(marked.GetKinds().registry.Find("Marker"), nullptr);
  EXPECT_EQ(plain.GetKinds().registry.Find("Marker"), nullptr);
  // Both know the engine's own.
  EXPECT_NE(marked.GetKinds().registry.Find("SpriteRenderer"), nullptr);
  EXPECT_NE(plain.GetKinds().registry.Find("SpriteRenderer"), nullptr);

  // The same text goes through both worlds: here it parses, and Instantiate builds a node whose
  // Marker holds 4.
  auto tpl = marked.GetResources().ParseTemplateText(kMarked, "marked.json");
  ASSERT_NE(tpl, nullptr);
  engine::Node* root = marked.GetResources().Instantiate(*tpl, marked.GetScene().Root());
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponent<Marker>()->value, 4);
  // The unknown kind is refused while parsing, with a null template, so nothing is left to
  // instantiate.
  EXPECT_EQ(plain.GetResources().ParseTemplateText(kMarked, "plain.json"), nullptr);
}

TEST(WorldKinds, AnInstalledLoaderUsesItsWorldsKinds) {
  engine::World marked{nullptr, WithMarker()};
  // The loader is built without kinds, as in the next test; Install is what hands it the world's
  // own set, the same object and not a copy.
  auto& loader = marked.Install(std::make_unique<engine::ResourceLoader>("", &marked.GetLog()));
  EXPECT_EQ(&loader.GetKinds(), &marked.GetKinds());
  EXPECT_NE(loader.ParseTemplateText(kMarked, "marked.json"), nullptr);
}

TEST(WorldKinds, ALoaderGivenNoKindsKnowsNone) {
  engine::Log log{false};
  engine::ResourceLoader loader("", &log);
  EXPECT_EQ(loader.GetKinds().registry.Find("SpriteRenderer"), nullptr);
}

}  // namespace
}  // namespace world_test
