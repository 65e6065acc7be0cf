// Vector, rotation and scalar maths of the engine.
//
// Conventions, the same everywhere in the game:
//   - units are metres, seconds, kilograms; angles are DEGREES unless a name says radians;
//   - x right, y up, z forward: a left-handed frame. A positive turn about +y turns +z towards +x
//     (to the right, seen from above);
//   - Euler angles are reported each in 0..360 and applied z (roll), then x (pitch), then
//     y (heading), about the fixed axes: q = heading * pitch * roll;
//   - interpolation factors are clamped to 0..1 unless the name ends in "Unclamped"; angular
//     interpolation takes the shorter way round.
//
// Sections: scalars, Vec2, Vec3, Quat, Color, Mat4.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ravo {

// ============================================================================ scalars

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-6f;

float clamp01(float t);                                     // t limited to 0..1
float lerp(float a, float b, float t);                      // a..b, t clamped
float lerpUnclamped(float a, float b, float t);             // a + (b - a) t
float inverseLerp(float a, float b, float value);           // where value lies in a..b, 0..1
bool approximately(float a, float b);                       // equal within a relative epsilon
float moveTowards(float current, float target, float maxDelta);  // never overshoots target
float repeat(float t, float length);                        // t wrapped into 0..length
float pingPong(float t, float length);                      // 0..length..0 ...
float deltaAngle(float fromDeg, float toDeg);               // shortest signed turn, -180..180
float normalizeAngle360(float deg);                         // wrapped into 0..360
float lerpAngle(float aDeg, float bDeg, float t);           // shorter way round, t clamped
float moveTowardsAngle(float currentDeg, float targetDeg, float maxDeltaDeg);
float smoothStep(float from, float to, float t);            // Hermite ease between from and to
// Critically damped spring towards target; velocity is the caller's state (units per second).
float smoothDamp(float current, float target, float& velocity, float smoothTimeSeconds,
                 float deltaSeconds, float maxSpeed = INFINITY);
float signOf(float f);                                      // 1 for f >= 0, else -1

// ============================================================================ Vec2

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const Vec2&) const = default;

  float length() const { return std::sqrt(x * x + y * y); }
  Vec2 normalized() const;
};

float dot(Vec2 a, Vec2 b);
float distance(Vec2 a, Vec2 b);
Vec2 lerp(Vec2 a, Vec2 b, float t);
float signedAngle(Vec2 from, Vec2 to);  // degrees, positive counter-clockwise, -180..180

// ============================================================================ Vec3

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const Vec3&) const = default;
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  float lengthSquared() const { return x * x + y * y + z * z; }
  Vec3 normalized() const;  // zero vector stays zero
  bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }  // no NaN or infinity
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

float dot(const Vec3& a, const Vec3& b);
Vec3 cross(const Vec3& a, const Vec3& b);
Vec3 scale(const Vec3& a, const Vec3& b);  // component-wise product
float distance(const Vec3& a, const Vec3& b);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance);
Vec3 clampLength(const Vec3& v, float maxLength);
Vec3 project(const Vec3& v, const Vec3& onNormal);
Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal);
Vec3 reflect(const Vec3& v, const Vec3& normal);
Vec3 minOf(const Vec3& a, const Vec3& b);
Vec3 maxOf(const Vec3& a, const Vec3& b);
float angleBetween(const Vec3& from, const Vec3& to);  // unsigned, degrees 0..180
// Signed angle (degrees, -180..180) from -> to about axis; in our left-handed frame a positive
// angle about +y is a turn to the right seen from above.
float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
bool approximately(const Vec3& a, const Vec3& b, float tolerance = 1e-4f);
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTimeSeconds,
                float deltaSeconds);

// ============================================================================ Quat

// Unit quaternion rotation. Vectors rotate as q * v.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  static Quat fromAxisAngle(const Vec3& axis, float degrees);
  static Quat fromEuler(const Vec3& degrees);             // z, then x, then y, fixed axes
  static Quat fromEuler(float xDeg, float yDeg, float zDeg) { return fromEuler({xDeg, yDeg, zDeg}); }
  static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
  static Quat fromToRotation(const Vec3& from, const Vec3& to);

  Vec3 euler() const;  // degrees, each 0..360; at the pitch pole roll is reported as 0
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;
  bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }
  Vec3 rotate(const Vec3& v) const;
  Vec3 forward() const { return rotate(Vec3::forward()); }
  Vec3 up() const { return rotate(Vec3::up()); }
  Vec3 right() const { return rotate(Vec3::right()); }

  Quat operator*(const Quat& o) const;
  Vec3 operator*(const Vec3& v) const { return rotate(v); }
  bool operator==(const Quat&) const = default;
};

float dot(const Quat& a, const Quat& b);
float angleBetween(const Quat& a, const Quat& b);  // degrees 0..180
Quat slerp(const Quat& a, const Quat& b, float t);  // shorter way, t clamped
Quat slerpUnclamped(const Quat& a, const Quat& b, float t);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
bool approximately(const Quat& a, const Quat& b, float toleranceDegrees = 1e-2f);  // same rotation

// ============================================================================ Color

// Linear RGBA, each channel 0..1 (a = opacity).
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  bool operator==(const Color&) const = default;
};

Color lerp(const Color& a, const Color& b, float t);

// ============================================================================ Mat4

// Column-major 4x4 matrix (m[column][row]) for points, directions and projections.
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 identity() { return {}; }
  static Mat4 translationRotationScale(const Vec3& t, const Quat& r, const Vec3& s);
  // Left-handed perspective: camera looks down +z, depth mapped to -1..1 (OpenGL clip space).
  static Mat4 perspective(float verticalFovDeg, float aspect, float nearClip, float farClip);
  static Mat4 scaling(const Vec3& s);

  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(const Vec3& p) const;      // with perspective divide
  Vec3 transformDirection(const Vec3& d) const;  // ignores translation
  Mat4 inverse() const;                          // general inverse; identity if singular
  bool operator==(const Mat4&) const = default;
};

}  // namespace ravo
