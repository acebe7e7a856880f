// Inputs Box2D would abort on are refused quietly (logged) instead.
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "engine/world/world.h"
#include "physics_fixture.h"

namespace {

using engine::Vec2;

// Getting to the end is itself part of the check, since an abort in Box2D would take the whole
// test process down.
TEST(PhysicsRobustness, DegenerateShapesAndQueriesNeverAbort) {
  engine::Log log(false);
  std::vector<std::string> errors;
  log.AddSink([&errors](engine::Log::Level level, std::string_view line) {
    if (level == engine::Log::Level::Error) errors.emplace_back(line);
  });
  engine::World world;
  // Physics gets the log so that its refusals reach the sink above. The log is declared before the
  // world and therefore outlives it.
  engine::PhysicsWorld& physics = world.Install(std::make_unique<engine::PhysicsWorld>(&log));
  engine::Scene& scene = world.GetScene();
  engine::Node* root = scene.Root();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

  auto* line = root->CreateChild("line")->AddComponent<engine::PolygonCollider2D>();
  line->points = {{0, 0}, {1, 0}, {2, 0}};
  auto* tiny = root->CreateChild("tiny")->AddComponent<engine::PolygonCollider2D>();
  // These points do enclose an area, but the short sides are only 0.0001 long.
  tiny->points = {{0, 0}, {1e-4f, 0}, {0, 1e-4f}};
  auto* flat = root->CreateChild("flat")->AddComponent<engine::BoxCollider2D>();
  flat->size = {2, 0};
  auto* dot = root->CreateChild("dot")->AddComponent<engine::CircleCollider2D>();
  dot->radius = 0;
  engine::Node* squashed = root->CreateChild("squashed");
  // Here the flattening comes from the node's zero y scale, not from the collider's own fields.
  squashed->SetLocalScale({1, 0, 1});
  squashed->AddComponent<engine::BoxCollider2D>();
  engine::Node* lost = root->CreateChild("lost");
  lost->SetLocalPosition({kNaN, 0, 0});
  lost->AddComponent<engine::CircleCollider2D>();

  // Apart from the one at NaN, the colliders above all lie at or around the origin, so one that
  // was wrongly kept could answer here.
  EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr);
  EXPECT_TRUE(physics.LinecastAll({-5, 0}, {5, 0}).empty());
  EXPECT_FALSE(physics.Linecast({0, 0}, {1e-7f, 0}));  // shorter than Box2D accepts
  EXPECT_TRUE(physics.LinecastAll({kNaN, 0}, {1, 0}).empty());
  EXPECT_EQ(physics.OverlapPoint({kNaN, kNaN}), nullptr);
  physics.SyncAndStep();
  EXPECT_GE(errors.size(), 3u);  // the line polygon, the cast and the point

  // A real collider among them still answers, and a very short cast is a point test.
  auto* real = root->CreateChild("real")->AddComponent<engine::CircleCollider2D>();
  real->radius = 1;
  EXPECT_EQ(physics.OverlapPoint({0.5f, 0}), real);
  // The start is inside the circle, so an ordinary cast would report nothing; one hit shows it was
  // treated as a point. Floats near 0.5 are about 6e-8 apart, so the two ends really do differ.
  EXPECT_EQ(physics.LinecastAll({0.5f, 0}, {0.5f + 1e-7f, 0}).size(), 1u);
}

}  // namespace
