#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/node.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/polygon_pieces.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

// Shorter segments are treated as a point: Box2D aborts on a ray of zero length.
constexpr float kMinSegment = 1e-6f;
// Half the side of the box that finds candidates under a point.
constexpr float kPointBox = 1e-4f;
// Body changes between two steps before a step of our own: Box2D's broad phase keeps a
// buffer of moved proxies that only a step empties, and it scans that buffer linearly.
constexpr int kChurnBeforeStep = 256;
// Pieces thinner than this (twice their area) are dropped; Box2D asserts on them.
constexpr float kMinPieceArea2 = 2e-5f;

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool FiniteMatrix(const Affine& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.tx) && std::isfinite(m.ty) && std::isfinite(m.tz);
}

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace

struct PhysicsWorld::Impl {
  struct Link {
    const Node* node;
    std::uint64_t version;
  };
  // One collider's static body and what its fixtures were last built from.
  struct Entry {
    Collider2D* collider = nullptr;
    std::uint64_t serial = 0;  // creation order, for ties
    b2Body* body = nullptr;
    bool hasGeometry = false;
    ColliderShape shape;                    // local outline the fixtures were built from
    std::vector<std::vector<Vec2>> pieces;  // its convex pieces (polygons)
    // The world transform's linear part with its rotation taken out; the rotation and the
    // translation go to the body, so a node that only moves or turns keeps its fixtures.
    std::array<float, 4> shapeMatrix{};
    Vec2 position{};
    float angle = 0;
    float z = 0;
    bool isLive = false;  // whether the body collides, as of the last rebuild
    bool isOn = false;    // whether queries see the body now
    std::vector<Link> chain;
  };

  explicit Impl(Log* l) : log(l) {}

  static Entry* EntryOf(b2Fixture* f) {
    return reinterpret_cast<Entry*>(f->GetUserData().pointer);
  }
  // Tie order: lowest z first, then the newest.
  static bool Before(const Entry* x, const Entry* y) {
    if (x->z != y->z) return x->z < y->z;
    return x->serial > y->serial;
  }

  void Churn() {
    if (++churn >= kChurnBeforeStep) Step();
  }
  void Step() {
    world.Step(1.0f / 60.0f, 1, 1);
    churn = 0;
  }

  void Error(const std::string& line) const {
    if (log) log->Error(line);
  }

  void Sync() {
    for (auto& e : entries) SyncEntry(*e);
  }

  // Queries pass a switched-off body by (isOn) and Box2D drops it only at the next step, so
  // a collider switched off and on again around a query (as every look does) costs the broad
  // phase nothing.
  void SetBodyEnabled(Entry& e, bool on) {
    e.isOn = on;
    if (!on || e.body->IsEnabled()) return;
    e.body->SetEnabled(true);
    Churn();
  }
  void DropSwitchedOff() {
    for (auto& e : entries)
      if (!e->isOn && e->body->IsEnabled()) e->body->SetEnabled(false);
  }

  void SyncEntry(Entry& e) {
    Collider2D& c = *e.collider;
    const Node* node = c.GetNode();
    if (!node || !c.enabled || c.IsDestroyed()) {
      SetBodyEnabled(e, false);
      return;
    }
    c.GetLocalShape(scratch);
    const bool shapeChanged = !e.hasGeometry || scratch != e.shape;
    if (!shapeChanged && SameChain(e, node)) {
      SetBodyEnabled(e, e.isLive);
      return;
    }
    ++resyncs;
    RecordChain(e, node);
    e.isLive = Rebuild(e, *node, shapeChanged);
    SetBodyEnabled(e, e.isLive);
  }

  // Brings the body's fixtures and transform up to the node; false when it cannot collide.
  bool Rebuild(Entry& e, const Node& node, bool shapeChanged) {
    if (!node.ActiveInHierarchy()) return false;
    const Affine m = node.WorldMatrix();
    if (!FiniteMatrix(m)) return false;
    const float angle = (m.a == 0 && m.b == 0) ? std::atan2(-m.c, m.d) : std::atan2(m.b, m.a);
    const float cs = std::cos(angle), sn = std::sin(angle);
    const std::array<float, 4> k{cs * m.a + sn * m.b, -sn * m.a + cs * m.b, cs * m.c + sn * m.d,
                                 -sn * m.c + cs * m.d};
    if (shapeChanged) {
      e.shape = scratch;
      e.pieces.clear();
      if (!e.shape.isCircle) {
        e.pieces = SplitIntoConvexPieces(e.shape.points, b2_maxPolygonVertices);
        if (e.pieces.empty())
          Error("Physics: the collider on '" + node.Path() +
                "' encloses no area or crosses itself; it does not collide");
      }
    }
    if (shapeChanged || !e.hasGeometry || !Near(k, e.shapeMatrix)) {
      BuildFixtures(e, k);
      e.shapeMatrix = k;
      e.hasGeometry = true;
    }
    const Vec2 position{m.tx, m.ty};
    if (position != e.position || angle != e.angle) {
      e.body->SetTransform(ToB2(position), angle);
      e.position = position;
      e.angle = angle;
      Churn();
    }
    e.z = m.tz;
    return true;
  }

  // The versions of the node and its ancestors as last synced: when none changed, neither
  // did the world transform nor the activity.
  static bool SameChain(const Entry& e, const Node* node) {
    std::size_t i = 0;
    for (const Node* n = node; n; n = n->Parent(), ++i) {
      if (i == e.chain.size()) return false;
      const Link& l = e.chain[i];
      if (l.node != n || l.version != n->Version()) return false;
    }
    return i == e.chain.size();
  }
  static void RecordChain(Entry& e, const Node* node) {
    e.chain.clear();
    for (const Node* n = node; n; n = n->Parent()) e.chain.push_back({n, n->Version()});
  }

  static bool Near(const std::array<float, 4>& x, const std::array<float, 4>& y) {
    float scale = 1, diff = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      scale = std::max({scale, std::abs(x[i]), std::abs(y[i])});
      diff = std::max(diff, std::abs(x[i] - y[i]));
    }
    return diff <= 1e-5f * scale;
  }

  void BuildFixtures(Entry& e, const std::array<float, 4>& k) {
    while (b2Fixture* f = e.body->GetFixtureList()) {
      e.body->DestroyFixture(f);
      Churn();
    }
    auto apply = [&k](Vec2 p) { return Vec2{k[0] * p.x + k[2] * p.y, k[1] * p.x + k[3] * p.y}; };
    b2FixtureDef def;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&e);
    if (e.shape.isCircle) {
      const float scale = std::max(std::hypot(k[0], k[1]), std::hypot(k[2], k[3]));
      const float radius = e.shape.radius * scale;
      const Vec2 center = apply(e.shape.center);
      if (!(radius > 0) || !std::isfinite(radius) || !Finite(center)) return;
      b2CircleShape circle;
      circle.m_p = ToB2(center);
      circle.m_radius = radius;
      def.shape = &circle;
      e.body->CreateFixture(&def);
      Churn();
      return;
    }
    for (const auto& piece : e.pieces) {
      // Box2D welds points closer than half a slop and asserts on what is left too small.
      std::vector<b2Vec2> kept;
      for (const Vec2 p : piece) {
        const Vec2 q = apply(p);
        if (!Finite(q)) return;
        const bool near = std::any_of(kept.begin(), kept.end(), [q](b2Vec2 o) {
          return b2DistanceSquared(o, ToB2(q)) < b2_linearSlop * b2_linearSlop;
        });
        if (!near) kept.push_back(ToB2(q));
      }
      if (kept.size() < 3) continue;
      std::vector<Vec2> outline;
      for (const b2Vec2 v : kept) outline.push_back(FromB2(v));
      if (!(std::abs(TwiceSignedArea(outline)) >= kMinPieceArea2)) continue;
      b2PolygonShape polygon;
      polygon.Set(kept.data(), static_cast<int32>(kept.size()));
      def.shape = &polygon;
      e.body->CreateFixture(&def);
      Churn();
    }
  }

  std::vector<Entry*> UnderPoint(Vec2 p) {
    struct Query final : b2QueryCallback {
      b2Vec2 point;
      std::vector<Entry*> found;
      bool ReportFixture(b2Fixture* f) override {
        Entry* e = EntryOf(f);
        if (!e->isOn || !f->TestPoint(point)) return true;
        if (std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
        return true;
      }
    } query;
    query.point = ToB2(p);
    b2AABB box;
    box.lowerBound = {p.x - kPointBox, p.y - kPointBox};
    box.upperBound = {p.x + kPointBox, p.y + kPointBox};
    world.QueryAABB(&query, box);
    std::sort(query.found.begin(), query.found.end(), Before);
    return std::move(query.found);
  }

  struct Hit {
    Entry* entry;
    RaycastHit2D hit;
  };

  // Hits along a→b (a and b finite, the segment not too short), nearest first.
  std::vector<Hit> Cast(Vec2 a, Vec2 b, bool closestOnly) {
    struct Ray final : b2RayCastCallback {
      std::vector<Entry*> inside;
      std::vector<Hit> hits;
      bool closestOnly = false;
      float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                          float fraction) override {
        Entry* e = EntryOf(f);
        if (!e->isOn || std::find(inside.begin(), inside.end(), e) != inside.end())
          return -1;
        const RaycastHit2D hit{e->collider, FromB2(point), FromB2(normal), 0, fraction};
        if (closestOnly) {
          if (hits.empty()) hits.push_back({e, hit});
          else if (fraction < hits[0].hit.fraction ||
                   (fraction == hits[0].hit.fraction && Before(e, hits[0].entry)))
            hits[0] = {e, hit};
          return fraction;
        }
        auto it =
            std::find_if(hits.begin(), hits.end(), [e](const Hit& h) { return h.entry == e; });
        if (it == hits.end()) hits.push_back({e, hit});
        else if (fraction < it->hit.fraction) it->hit = hit;
        return 1;
      }
    } ray;
    ray.inside = UnderPoint(a);
    ray.closestOnly = closestOnly;
    world.RayCast(&ray, ToB2(a), ToB2(b));
    const float length = (b - a).Length();
    for (Hit& h : ray.hits) h.hit.distance = h.hit.fraction * length;
    std::sort(ray.hits.begin(), ray.hits.end(), [](const Hit& x, const Hit& y) {
      if (x.hit.fraction != y.hit.fraction) return x.hit.fraction < y.hit.fraction;
      return Before(x.entry, y.entry);
    });
    return std::move(ray.hits);
  }

  std::vector<RaycastHit2D> Linecast(Vec2 a, Vec2 b, bool closestOnly) {
    std::vector<RaycastHit2D> out;
    if (!Finite(a) || !Finite(b)) {
      Error("Physics: a line cast with a non-finite end point reports nothing");
      return out;
    }
    Sync();
    if ((b - a).Length() < kMinSegment) {
      for (Entry* e : UnderPoint(a)) {
        out.push_back({e->collider, a, {}, 0, 0});
        if (closestOnly) break;
      }
      return out;
    }
    for (const Hit& h : Cast(a, b, closestOnly)) out.push_back(h.hit);
    return out;
  }

  Log* log;
  b2World world{b2Vec2(0.0f, 0.0f)};
  std::vector<std::unique_ptr<Entry>> entries;
  std::uint64_t nextSerial = 1;
  int churn = 0;
  std::uint64_t resyncs = 0;
  ColliderShape scratch;
};

PhysicsWorld::PhysicsWorld(Log* log) : impl_(std::make_unique<Impl>(log)) {}

PhysicsWorld::~PhysicsWorld() {
  for (auto& e : impl_->entries) e->collider->world_ = nullptr;
}

void PhysicsWorld::Register(Collider2D& collider) {
  if (collider.world_ == this) return;
  auto e = std::make_unique<Impl::Entry>();
  e->collider = &collider;
  e->serial = impl_->nextSerial++;
  b2BodyDef def;
  def.type = b2_staticBody;
  def.enabled = false;  // enters the broad phase at its first sync
  e->body = impl_->world.CreateBody(&def);
  collider.world_ = this;
  collider.slot_ = impl_->entries.size();
  impl_->entries.push_back(std::move(e));
}

void PhysicsWorld::Unregister(Collider2D& collider) {
  auto& list = impl_->entries;
  if (collider.world_ != this || collider.slot_ >= list.size() ||
      list[collider.slot_]->collider != &collider)
    return;
  const std::size_t slot = collider.slot_;
  impl_->world.DestroyBody(list[slot]->body);
  impl_->Churn();
  if (slot + 1 != list.size()) {
    list[slot] = std::move(list.back());
    list[slot]->collider->slot_ = slot;
  }
  list.pop_back();
  collider.world_ = nullptr;
}

void PhysicsWorld::SyncAndStep() {
  impl_->Sync();
  impl_->DropSwitchedOff();
  impl_->Step();
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point) {
  auto all = OverlapPointAll(point);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 point) {
  std::vector<Collider2D*> out;
  if (!Finite(point)) {
    impl_->Error("Physics: a point test at a non-finite point reports nothing");
    return out;
  }
  impl_->Sync();
  for (auto* e : impl_->UnderPoint(point)) out.push_back(e->collider);
  return out;
}

std::optional<RaycastHit2D> PhysicsWorld::Linecast(Vec2 a, Vec2 b) {
  auto hits = impl_->Linecast(a, b, true);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit2D> PhysicsWorld::LinecastAll(Vec2 a, Vec2 b) {
  return impl_->Linecast(a, b, false);
}

std::size_t PhysicsWorld::ColliderCount() const noexcept { return impl_->entries.size(); }

std::uint64_t PhysicsWorld::ResyncCount() const noexcept { return impl_->resyncs; }

}  // namespace engine
