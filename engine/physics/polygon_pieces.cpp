/*
 * Cuts a polygon outline into convex pieces of limited size, working on double copies of the float
 * points. An outline is cleaned of needless points, turned counter-clockwise by the sign of its
 * area and tested for crossings; a convex one is then fanned from its first point, another has
 * ears clipped off. The order matters: the crossing test expects neighbouring edges to share just
 * a corner, and the cutting steps take a positive Cross as a convex corner, which holds only
 * counter-clockwise. Rejected outlines give an empty list, not a partial one.
 */
#include "engine/physics/polygon_pieces.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct P {
  double x, y;
};

// Twice the signed area of triangle o, a, b: positive when the path o, a, b turns left, 0 when the
// three lie on a line.
double Cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
double Len(P a, P b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A turn this small relative to the edge lengths counts as a straight line.
constexpr double kStraight = 1e-7;

// Cross equals both edge lengths times the sine of the turn, so the limit does not depend on the
// polygon's size. A zero-length edge passes too (0 <= 0), as does a full reversal.
bool IsStraight(P a, P b, P c) {
  return std::abs(Cross(a, b, c)) <= kStraight * Len(a, b) * Len(b, c);
}

std::vector<P> Clean(std::span<const Vec2> outline, bool& ok) {
  ok = true;
  std::vector<P> pts;
  for (const Vec2 v : outline) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
      ok = false;
      return {};
    }
    const P p{v.x, v.y};
    if (pts.empty() || pts.back().x != p.x || pts.back().y != p.y) pts.push_back(p);
  }
  while (pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y)
    pts.pop_back();
  // Removing a corner can make its neighbours straight or equal, so passes repeat until one
  // removes nothing. In a spike a, b, a the tip goes first, then the doubled a.
  for (bool changed = true; changed && pts.size() >= 3;) {
    changed = false;
    for (std::size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
      const std::size_t n = pts.size();
      const P a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
      if (IsStraight(a, b, c) || (a.x == c.x && a.y == c.y)) {
        pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  return pts;
}

double Area2(const std::vector<P>& pts) {
  double s = 0;
  for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
    const P a = pts[i], b = pts[(i + 1) % n];
    s += a.x * b.y - b.x * a.y;
  }
  return s;
}

bool SegmentsTouch(P a, P b, P c, P d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  // Each segment's ends lie strictly on opposite sides of the other. Ends that only touch, and
  // overlaps on one line, are left to onSegment.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  auto onSegment = [](P s, P e, P q, double side) {
    return side == 0 && std::min(s.x, e.x) <= q.x && q.x <= std::max(s.x, e.x) &&
           std::min(s.y, e.y) <= q.y && q.y <= std::max(s.y, e.y);
  };
  return onSegment(c, d, a, d1) || onSegment(c, d, b, d2) || onSegment(a, b, c, d3) ||
         onSegment(a, b, d, d4);
}

// Touching counts as crossing, so an outline that meets itself in a single point is rejected as
// well.
bool CrossesItself(const std::vector<P>& pts) {
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
      if (SegmentsTouch(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) return true;
    }
  return false;
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside.
bool InTriangle(P p, P a, P b, P c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

Vec2 ToVec(P p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

}  // namespace

float TwiceSignedArea(std::span<const Vec2> outline) {
  double s = 0;
  // The square (0,0), (1,0), (1,1), (0,1) sums 0 + 1 + 1 + 0 = 2; in reverse order it gives -2.
  for (std::size_t i = 0, n = outline.size(); i < n; ++i) {
    const Vec2 a = outline[i], b = outline[(i + 1) % n];
    s += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return static_cast<float>(s);
}

std::vector<std::vector<Vec2>> SplitIntoConvexPieces(std::span<const Vec2> outline,
                                                     int maxPoints) {
  bool ok = true;
  std::vector<P> pts = Clean(outline, ok);
  if (!ok || pts.size() < 3 || maxPoints < 3) return {};
  const double area = Area2(pts);
  if (area == 0 || !std::isfinite(area)) return {};
  if (area < 0) std::reverse(pts.begin(), pts.end());
  if (CrossesItself(pts)) return {};

  const std::size_t n = pts.size();
  bool convex = true;
  for (std::size_t i = 0; i < n && convex; ++i)
    convex = Cross(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n]) > 0;

  std::vector<std::vector<Vec2>> pieces;
  if (convex) {
    // Fans from the first point, each at most maxPoints long.
    const std::size_t span = static_cast<std::size_t>(maxPoints) - 2;
    // With 6 points and maxPoints 4, span is 2: the pieces are 0,1,2,3 and 0,3,4,5. The next piece
    // starts at the last point of the one before, so no gap is left between them.
    for (std::size_t start = 1; start + 1 < n; start += span) {
      std::vector<Vec2> piece{ToVec(pts[0])};
      for (std::size_t k = start; k <= std::min(start + span, n - 1); ++k)
        piece.push_back(ToVec(pts[k]));
      pieces.push_back(std::move(piece));
    }
    return pieces;
  }

  // Ear clipping: a simple polygon always has an ear.
  std::vector<std::size_t> ring(n);
  for (std::size_t i = 0; i < n; ++i) ring[i] = i;
  while (ring.size() > 3) {
    // Clipping can leave a point on a straight line between its new neighbours.
    for (std::size_t i = 0; i < ring.size() && ring.size() > 3; ++i) {
      const std::size_t m = ring.size();
      // The index steps back so that the point moving into this slot is tested too; at 0 it wraps
      // and the loop's ++i brings it back to 0.
      if (IsStraight(pts[ring[(i + m - 1) % m]], pts[ring[i]], pts[ring[(i + 1) % m]]))
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i--));
    }
    if (ring.size() <= 3) break;
    const std::size_t m = ring.size();
    bool found = false;
    for (std::size_t i = 0; i < m && !found; ++i) {
      const P a = pts[ring[(i + m - 1) % m]], b = pts[ring[i]], c = pts[ring[(i + 1) % m]];
      // A reflex or flat corner cannot be an ear.
      if (Cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (std::size_t j = 0; j < m && empty; ++j) {
        if (j == i || j == (i + 1) % m || j == (i + m - 1) % m) continue;
        const P q = pts[ring[j]];
        if ((q.x == a.x && q.y == a.y) || (q.x == c.x && q.y == c.y)) continue;
        empty = !InTriangle(q, a, b, c);
      }
      if (!empty) continue;
      pieces.push_back({ToVec(a), ToVec(b), ToVec(c)});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      found = true;
    }
    // Without an ear the loop could not end; the pieces cut so far are dropped.
    if (!found) return {};
  }
  pieces.push_back({ToVec(pts[ring[0]]), ToVec(pts[ring[1]]), ToVec(pts[ring[2]])});
  return pieces;
}

}  // namespace engine
