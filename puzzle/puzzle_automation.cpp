/*
 * Gives automation runs a view of the loaded level and a point to press. The two dumps walk the
 * level's spins and items and write them as JSON, with positions and angles rounded first.
 * LocateSpin tries points on rings around a spin, puts those on screen through the same collider
 * test as a real press, and returns the passing point with the most room around it. Nothing is
 * kept between calls: each one looks the level up again, and colliders switched off for a test are
 * put back before it ends.
 */
#include "puzzle/puzzle_automation.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "puzzle/dynamic_item.h"
#include "puzzle/level.h"
#include "puzzle/rotate_object.h"
#include "puzzle/static_item.h"

namespace spinsight {

namespace {

// Collect leaves the switch and shares the last return, so a value outside the enum prints as
// "Collect" too.
const char* TypeName(StaticItemType type) {
  switch (type) {
    case StaticItemType::Win:
      return "Win";
    case StaticItemType::Lose:
      return "Lose";
    case StaticItemType::Collect:
      break;
  }
  return "Collect";
}

// Three decimals are plenty for a dump, and keep 179.9999 from printing as noise.
float Tidy(float value) {
  const float r = std::round(value * 1000.0f) / 1000.0f;
  // A tiny negative rounds to minus zero: -0.0002 becomes -0.2, then -0. It compares equal to 0,
  // so a plain 0 is returned and no sign shows in the dump.
  return r == 0.0f ? 0.0f : r;
}

float TidyAngle(float degrees) {
  float a = Tidy(degrees);
  // Rounding can land on the open end of (-180, 180]: -179.9999 becomes -180 and is turned into
  // 180, so a half turn is written one way only.
  if (a <= -180.0f) a += 360.0f;
  return a;
}

// Whether a press at `world` would take the spin, asked exactly as the spin asks it; every
// collider is left as it was.
bool PressHits(RotateObject& spin, engine::PhysicsWorld& physics, engine::Vec2 world) {
  std::vector<std::pair<engine::Collider2D*, bool>> saved;
  auto stepAside = [&saved](engine::Collider2D* c) {
    if (!c) return;
    saved.emplace_back(c, c->IsEnabled());
    c->SetEnabled(false);
  };
  stepAside(spin.spinCol);
  for (ItemObject* item : spin.listItemInsideSpin)
    if (item) stepAside(item->col);
  const bool hits = physics.OverlapPoint(world) == spin.col;
  // Restored last to first, so a collider saved twice still ends right: its second entry says
  // "off", and its first, applied last, holds the state from before the test.
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) it->first->SetEnabled(it->second);
  return hits;
}

}  // namespace

Level* PuzzleAutomation::LoadedLevel(engine::Scene& scene) {
  const std::vector<Level*> levels = scene.FindAll<Level>();
  return levels.empty() ? nullptr : levels.front();
}

nlohmann::json PuzzleAutomation::DumpSpins(engine::Scene& scene) {
  Level* level = LoadedLevel(scene);
  if (!level) return nullptr;
  nlohmann::json list = nlohmann::json::array();
  for (RotateObject* spin : level->GetNode()->GetComponentsInChildren<RotateObject>())
    list.push_back({{"name", spin->GetNode()->Name()},
                    {"angle", TidyAngle(spin->GetCurrentRotationZ())},
                    {"held", spin->isMousePressed}});
  return list;
}

nlohmann::json PuzzleAutomation::DumpItems(engine::Scene& scene) {
  Level* level = LoadedLevel(scene);
  if (!level) return nullptr;
  nlohmann::json list = nlohmann::json::array();
  for (ItemObject* item : level->listItem) {
    if (!item) continue;
    const engine::Node* node = item->GetNode();
    const engine::Vec3 p = node->Position();
    nlohmann::json entry = {{"name", node->Name()}};
    bool isMoving = false;
    // Only a target gets a "type". An item that is neither mover nor target gets no "kind" and
    // reports moving as false.
    if (const auto* mover = dynamic_cast<const DynamicItem*>(item)) {
      entry["kind"] = mover->isMainCharacter ? "main" : "follower";
      isMoving = mover->isMoving;
    } else if (const auto* target = dynamic_cast<const StaticItem*>(item)) {
      entry["kind"] = "target";
      entry["type"] = TypeName(target->type);
    }
    entry["x"] = Tidy(p.x);
    entry["y"] = Tidy(p.y);
    entry["active"] = node->ActiveInHierarchy();
    entry["moving"] = isMoving;
    list.push_back(std::move(entry));
  }
  return list;
}

std::optional<engine::Automation::Grip> PuzzleAutomation::LocateSpin(engine::Scene& scene,
                                                                     std::string_view name) {
  Level* level = LoadedLevel(scene);
  engine::Camera* camera = scene.Context().mainCamera;
  engine::PhysicsWorld* physics = scene.Context().physics;
  if (!level || !camera) return std::nullopt;
  RotateObject* spin = nullptr;
  for (RotateObject* candidate : level->GetNode()->GetComponentsInChildren<RotateObject>())
    if (candidate->GetNode()->Name() == name) {
      spin = candidate;
      break;
    }
  if (!spin || !spin->col) return std::nullopt;

  const engine::Vec2 centre = spin->GetNode()->Position().XY();
  const float reach = spin->Reach();
  const engine::Vec2 screen = camera->ScreenSize();
  std::vector<engine::Vec2> listItemPoint;
  for (const ItemObject* item : level->listItem)
    if (item && item->GetNode()->ActiveInHierarchy())
      listItemPoint.push_back(item->GetNode()->Position().XY());

  // Rings from the rim inwards, every 10 degrees; the point furthest from every item wins,
  // and among equals the one further out (a longer arm turns more precisely).
  std::optional<engine::Vec2> best;
  // Lower than any distance, so the first point that passes is taken even if an item sits right on
  // it.
  float bestClearance = -1;
  for (float fraction : {0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f}) {
    for (int step = 0; step < 36; ++step) {
      const float a = static_cast<float>(step) * 10.0f * engine::kDegToRad;
      const engine::Vec2 p{centre.x + fraction * reach * std::cos(a),
                           centre.y + fraction * reach * std::sin(a)};
      const engine::Vec3 s = camera->WorldToScreen({p.x, p.y, 0});
      if (s.x < 1 || s.y < 1 || s.x > screen.x - 1 || s.y > screen.y - 1) continue;
      if (!PressHits(*spin, *physics, p)) continue;
      // Capped at the reach: with a reach of 2, items 3 and 5 away both leave a clearance of 2.
      // Such points tie, and the first one found, on the outermost ring that passes, stays.
      float clearance = reach;
      for (const engine::Vec2& q : listItemPoint) clearance = std::min(clearance, (p - q).Length());
      // The margin keeps float noise in the sine and cosine from letting an inner ring replace an
      // equal point further out.
      if (clearance > bestClearance + 1e-3f) {
        bestClearance = clearance;
        best = p;
      }
    }
  }
  if (!best) return std::nullopt;
  const engine::Vec3 c = camera->WorldToScreen(spin->GetNode()->Position());
  const engine::Vec3 g = camera->WorldToScreen({best->x, best->y, 0});
  return engine::Automation::Grip{{c.x, c.y}, {g.x, g.y}};
}

}  // namespace spinsight
