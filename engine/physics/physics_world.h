#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class Log;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point{};   // where the segment enters the collider
  Vec2 normal{};  // the outline's normal there; zero for a zero-length segment
  float distance = 0;  // from the segment's start, in world units
  float fraction = 0;  // distance / segment length
};

// The 2D collision world of one scene: every created collider of the scene, kept as a static
// Box2D body. Shapes are brought up to date from their nodes before each query, so queries
// always see the current world transforms, enabled flags and activity.
//
// Queries never report a disabled collider or one whose node is inactive in its hierarchy.
// Where several colliders tie (under a point, or hit at the same distance), the one whose
// node has the lowest world z comes first (nearest the camera, which looks along +z); on equal
// z, the one created last comes first.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Log* log = nullptr);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  // Once a frame: brings the bodies up to date and lets Box2D tidy its broad phase (which
  // otherwise grows with every collider switched on or off).
  void SyncAndStep();

  // The collider under a point (first in the tie order above), or null.
  [[nodiscard]] Collider2D* OverlapPoint(Vec2 point);
  // Every collider under a point, in the tie order.
  [[nodiscard]] std::vector<Collider2D*> OverlapPointAll(Vec2 point);
  // The first collider along the segment a→b. A collider that contains `a` is not reported.
  // A zero-length segment reports the collider under the point, as a hit at distance 0.
  [[nodiscard]] std::optional<RaycastHit2D> Linecast(Vec2 a, Vec2 b);
  // Every collider along a→b, nearest first, each once. A collider that contains `a` is not
  // reported; a zero-length segment (shorter than 1e-6) reports every collider under the
  // point instead, in the tie order.
  [[nodiscard]] std::vector<RaycastHit2D> LinecastAll(Vec2 a, Vec2 b);

  // Colliders registered (created and not yet destroyed), whatever their state.
  [[nodiscard]] std::size_t ColliderCount() const noexcept;
  // Colliders re-read from their nodes so far: a collider whose shape, node and ancestors are
  // unchanged since its last sync is not re-read.
  [[nodiscard]] std::uint64_t ResyncCount() const noexcept;

 private:
  friend class Collider2D;
  struct Impl;
  void Register(Collider2D& collider);
  void Unregister(Collider2D& collider);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
