/*
 * Gives each test a fresh world and short ways to fill and query it. A test makes a node with
 * MakeNode, passes it to one of the Add helpers, and then queries physics, which belongs to the
 * same world as scene. Nothing here steps the simulation, so a test that depends on a step calls
 * SyncAndStep itself.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/scene.h"
#include "engine/physics/collider_shapes_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/world/world.h"

// A scene whose context holds a physics world, and helpers to place colliders in it.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : scene(&world.GetScene()) {}

  engine::Node* MakeNode(const std::string& name, engine::Vec3 position = {}, float angle = 0,
                         engine::Vec2 scale = {1, 1}, engine::Node* parent = nullptr) {
    engine::Node* n = (parent ? parent : scene->Root())->CreateChild(name);
    n->SetLocalPosition(position);
    // Degrees, counterclockwise: a parent turned by 90 carries a child from (2, 0) to (0, 2).
    n->SetLocalEulerAngles({0, 0, angle});
    n->SetLocalScale({scale.x, scale.y, 1});
    return n;
  }
  static engine::CircleCollider2D* AddCircle(engine::Node* n, float radius,
                                             engine::Vec2 offset = {}) {
    auto* c = n->AddComponent<engine::CircleCollider2D>();
    c->radius = radius;
    c->offset = offset;
    return c;
  }
  static engine::BoxCollider2D* AddBox(engine::Node* n, engine::Vec2 size,
                                       engine::Vec2 offset = {}) {
    auto* c = n->AddComponent<engine::BoxCollider2D>();
    c->size = size;
    c->offset = offset;
    return c;
  }
  static engine::PolygonCollider2D* AddPolygon(engine::Node* n, std::vector<engine::Vec2> points) {
    auto* c = n->AddComponent<engine::PolygonCollider2D>();
    c->points = std::move(points);
    return c;
  }

  // Colliders of every hit, in order.
  std::vector<engine::Collider2D*> CastAll(engine::Vec2 a, engine::Vec2 b) {
    std::vector<engine::Collider2D*> out;
    for (const auto& h : physics.LinecastAll(a, b)) out.push_back(h.collider);
    return out;
  }
  engine::Collider2D* CastFirst(engine::Vec2 a, engine::Vec2 b) {
    const auto hit = physics.Linecast(a, b);
    // A miss becomes null, so a test can compare the result directly with a collider or nullptr.
    return hit ? hit->collider : nullptr;
  }

  // Must stay the first member: members are initialised in declaration order, and the three below
  // are taken from it.
  engine::World world;
  engine::PhysicsWorld& physics = world.GetPhysics();
  engine::EngineContext& context = world.Context();
  engine::Scene* scene;
};
