// What automation runs see of the puzzle: the spins and items of the dump, and where `turn`
// grabs a spin.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/physics/collider_2d.h"
#include "engine/platform/automation.h"
#include "puzzle_harness.h"

namespace puzzle_test {
namespace {

using spinsight::PuzzleAutomation;
using PuzzleDump = PuzzleScene;

// Finds a dump field by name and runs it on the scene at once, so each call reads the current
// state and a change needs a new call. An unknown name records a failure and returns null, so even
// a test that expects null cannot pass by a misspelling.
nlohmann::json Field(engine::Scene& scene, const std::string& name) {
  for (const auto& [key, field] : scene.Context().automation->DumpFields())
    if (key == name) return field(scene);
  ADD_FAILURE() << "no dump field " << name;
  return nullptr;
}

TEST_F(PuzzleDump, IsNullWithoutALevel) {
  Frame();
  EXPECT_TRUE(Field(scene, "spins").is_null());
  EXPECT_TRUE(Field(scene, "items").is_null());
  EXPECT_FALSE(PuzzleAutomation::LocateSpin(scene, "SpinA"));
}

TEST_F(PuzzleDump, ListsTheSpinsWithTheirAnglesAndWhetherTheyAreHeld) {
  Load(3);
  // The press stays down while the dump is read, which is what makes SpinA the one spin reported
  // as held.
  Press(Grab("SpinA"));
  nlohmann::json spins = Field(scene, "spins");
  ASSERT_EQ(spins.size(), 3u);
  EXPECT_EQ(spins[0]["name"], "SpinA");
  EXPECT_EQ(spins[0]["held"], true);
  EXPECT_NEAR(spins[0]["angle"].get<float>(), 0, 1e-3);
  EXPECT_EQ(spins[1]["name"], "SpinB");
  EXPECT_EQ(spins[1]["held"], false);
  EXPECT_EQ(spins[2]["name"], "SpinC");

  // The dump folds angles into one turn: 200 becomes 200 - 360 = -160, and -180 is reported as
  // 180, so a half turn reads the same from either side.
  SetAngle(*At<RotateObject>("SpinB"), 200);
  SetAngle(*At<RotateObject>("SpinC"), -180);
  spins = Field(scene, "spins");
  EXPECT_FLOAT_EQ(spins[1]["angle"].get<float>(), -160);
  EXPECT_FLOAT_EQ(spins[2]["angle"].get<float>(), 180);
}

TEST_F(PuzzleDump, ListsTheItemsWithTheirKindPlaceAndState) {
  Load(3);
  // Set by hand so that the moving flag differs between the hero and the goal, which shows that it
  // is read per item.
  At<DynamicItem>("SpinA/Holder/Hero")->isMoving = true;
  const nlohmann::json items = Field(scene, "items");
  ASSERT_EQ(items.size(), level->listItem.size());
  const nlohmann::json& hero = items[0];
  EXPECT_EQ(hero["name"], "Hero");
  EXPECT_EQ(hero["kind"], "main");
  EXPECT_FALSE(hero.contains("type"));
  EXPECT_FLOAT_EQ(hero["x"].get<float>(), -1.3f);
  EXPECT_FLOAT_EQ(hero["y"].get<float>(), 0);
  EXPECT_EQ(hero["moving"], true);
  EXPECT_EQ(hero["active"], true);
  const nlohmann::json& goal = items[2];
  EXPECT_EQ(goal["name"], "Goal");
  EXPECT_EQ(goal["kind"], "target");
  EXPECT_EQ(goal["type"], "Win");
  EXPECT_EQ(goal["moving"], false);
  EXPECT_EQ(items[5]["name"], "Pet");
  EXPECT_EQ(items[5]["kind"], "follower");
  EXPECT_EQ(items[3]["type"], "Collect");

  // An inactive item keeps its place in the list and only its flag changes, so the indices of the
  // others do not shift.
  NodeAt("Pad")->SetActive(false);
  EXPECT_EQ(Field(scene, "items")[4]["active"], false);
}

// Level 1 has a spin whose items sit at its centre, one without walls whose rock hangs off an
// arm, and one with its flag at the centre.
TEST_F(PuzzleDump, TheGripTakesEachSpinFromInsideItsPressAreaAwayFromCentreAndItems) {
  for (const char* name : {"Spin1", "SpinSide", "SpinTop"}) {
    // Loading the level again gives each spin its starting layout, untouched by the press made for
    // the one before.
    Load(1);
    auto* spin = At<RotateObject>(name);
    const auto grip = PuzzleAutomation::LocateSpin(scene, name);
    ASSERT_TRUE(grip) << name;
    // The grip is given in screen coordinates, so the spin's world position is projected before
    // the two are compared.
    const engine::Vec2 centre = Screen(spin->GetNode()->Position().XY());
    EXPECT_NEAR(grip->centre.x, centre.x, 1e-2) << name;
    EXPECT_NEAR(grip->centre.y, centre.y, 1e-2) << name;
    // The grab point goes back to world space because the radius and the item distances below are
    // measured there.
    const engine::Vec3 grab = camera->ScreenToWorld({grip->grab.x, grip->grab.y, 0});
    const float fromCentre = (grab.XY() - spin->GetNode()->Position().XY()).Length();
    const float radius = spin->col->WorldShape().radius;
    // The grab must lie in the outer half of the press area: for a radius of 2 that is more than 1
    // and less than 2 from the centre.
    EXPECT_GT(fromCentre, 0.5f * radius) << name;
    EXPECT_LT(fromCentre, radius) << name;
    // The point must also keep more than 0.4 world units from the position of every item in the
    // level, not just those on this spin.
    for (const auto* item : level->listItem)
      EXPECT_GT((grab.XY() - item->GetNode()->Position().XY()).Length(), 0.4f)
          << name << " " << item->GetNode()->Name();

    // Distances alone do not prove that the point works, so a real press there must take this spin
    // and leave all the others alone.
    Press({grab.x, grab.y});
    EXPECT_TRUE(spin->isMousePressed) << name;
    for (RotateObject* other : level->GetNode()->GetComponentsInChildren<RotateObject>())
      if (other != spin) {
        EXPECT_FALSE(other->isMousePressed) << name;
      }
    Release({grab.x, grab.y});
  }
  // Here a level is loaded and only the name is unknown, unlike the earlier check where there is
  // no level to search.
  EXPECT_FALSE(PuzzleAutomation::LocateSpin(scene, "NoSuchSpin"));
}

}  // namespace
}  // namespace puzzle_test
