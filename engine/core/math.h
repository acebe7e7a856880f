/*
 * Supplies the small value types behind the 2D transform code: vectors, a colour, angle wrapping
 * and an affine matrix. Affine::FromTRS builds a matrix from position, degrees and scale,
 * operator* chains matrices from parent to child, and RotationDeg with Scale takes the result
 * apart again. No state is shared, so results depend on the operands alone.
 */
#pragma once
#include <cmath>

namespace engine {

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
  [[nodiscard]] float Length() const { return std::hypot(x, y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  [[nodiscard]] constexpr Vec2 XY() const { return {x, y}; }
  [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// t is not clamped, so values outside 0 to 1 extrapolate: from 2 to 6 at t = 1.5 gives 8.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Distance(Vec3 a, Vec3 b) { return (b - a).Length(); }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

// Angle in (-180, 180].
inline float NormalizeAngle(float degrees) {
  // fmod keeps the sign of its input and leaves a value strictly between -360 and 360, so one
  // correction is enough: 270 becomes -90, and -540 becomes -180 and then 180.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

// A 2D affine transform: columns (a, b), (c, d) and translation (tx, ty); z rides along.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;
  constexpr bool operator==(const Affine&) const = default;

  static Affine FromTRS(Vec3 position, float rotationDeg, Vec2 scale) {
    const float r = rotationDeg * kDegToRad;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y,
            position.z};
  }
  // The right-hand matrix acts on a point first, so a parent's matrix goes on the left of its
  // child's.
  [[nodiscard]] Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty, tz + o.tz};
  }
  [[nodiscard]] Vec3 Apply(Vec3 p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz};
  }
  [[nodiscard]] Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  [[nodiscard]] float Determinant() const { return a * d - b * c; }
  [[nodiscard]] Affine Inverse() const {
    const float det = Determinant();
    // A matrix flattened by a zero scale has no inverse; the identity is returned rather than
    // dividing by zero.
    if (det == 0.0f) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), -tz};
  }
  // Decomposition with a positive y scale: the x scale carries any mirroring.
  [[nodiscard]] float RotationDeg() const { return std::atan2(-c, d) * kRadToDeg; }
  [[nodiscard]] Vec2 Scale() const {
    // A length cannot be negative, so a flip on y moves to x: an unrotated scale of (2, -3) has
    // determinant -6 and reads back as (-2, 3), with RotationDeg giving the matching half turn.
    const float sy = std::hypot(c, d);
    return {sy == 0.0f ? std::hypot(a, b) : Determinant() / sy, sy};
  }
};

}  // namespace engine
