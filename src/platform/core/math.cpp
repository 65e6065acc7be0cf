/*
 * Scalar, vector, quaternion, colour and matrix arithmetic for the engine, with no state kept
 * between calls; the velocity of smoothDamp lives with the caller. Angles go in and out in degrees
 * and become radians only around the trigonometric calls. Matrices are indexed column first and
 * multiply column vectors. Several functions answer input too short to have a direction with a
 * fixed fallback, such as a zero vector or the identity, so callers that need a unit result must
 * check for it.
 */
#include "platform/core/math.h"

namespace ravo {

// ============================================================================ scalars

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Works for falling ranges too: from 20 to 10, the value 15 gives -5 / -10 = 0.5. An empty range
// answers 0 instead of dividing by zero.
float inverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return clamp01((value - a) / (b - a));
}

bool approximately(float a, float b) {
  // The tolerance grows with the larger value, about 0.001 at 1000, and has a floor near 1e-6 so
  // that values around zero can still match.
  const float scaleOf = std::max({1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.2e-7f * 8.0f});
  return std::fabs(b - a) < scaleOf;
}

// Returns the target itself once it is in reach, so repeated calls settle exactly. A negative
// maxDelta moves away from the target.
float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + signOf(target - current) * maxDelta;
}

float repeat(float t, float length) {
  if (length <= 0) return 0;
  // floor rounds downwards, so negatives wrap upwards: -30 over 360 gives -30 + 360 = 330. The
  // clamp catches rounding at the edges, which means the result can equal length.
  return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Folds a period of twice the length into a rise and a fall: with length 3, t = 4 gives 3 - |4 -
// 3| = 2.
float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// The shorter signed turn, above -180 and up to 180. From 350 to 10, the difference -340 wraps to
// 20; from 10 to 350, 340 becomes -20.
float deltaAngle(float fromDeg, float toDeg) {
  float d = repeat(toDeg - fromDeg, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float normalizeAngle360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which is folded back to 0 to
  // keep the range half open.
  return r >= 360.0f ? 0.0f : r;
}

// The sum is not wrapped: halfway from 350 to 10 is 360, not 0.
float lerpAngle(float aDeg, float bDeg, float t) { return aDeg + deltaAngle(aDeg, bDeg) * clamp01(t); }

float moveTowardsAngle(float currentDeg, float targetDeg, float maxDeltaDeg) {
  const float d = deltaAngle(currentDeg, targetDeg);
  if (-maxDeltaDeg < d && d < maxDeltaDeg) return targetDeg;
  // Aims at the target's equivalent nearest to the current angle, so the result may leave 0 to
  // 360: from 350 towards 10 by 15 gives 365.
  return moveTowards(currentDeg, currentDeg + d, maxDeltaDeg);
}

float smoothStep(float from, float to, float t) {
  t = clamp01(t);
  // The curve 3t^2 - 2t^3 has zero slope at both ends, so motion starts and stops softly; t = 0.25
  // gives about 0.156. Here from and to are the output values, and t is the fraction between them.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float smoothDamp(float current, float target, float& velocity, float smoothTimeSeconds,
                 float deltaSeconds, float maxSpeed) {
  // Second-order critically damped spring, integrated with a Pade approximation of exp().
  const float smoothTime = std::max(0.0001f, smoothTimeSeconds);
  // The floor on the smoothing time keeps this division finite when the caller passes zero.
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaSeconds;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float maxChange = maxSpeed * smoothTime;
  // Speed is capped through distance: the spring is never told it is further from the target than
  // maxSpeed could cover in one smoothing time.
  const float change = std::clamp(current - target, -maxChange, maxChange);
  const float limitedTarget = current - change;
  // Uses the velocity from before this step, so it must be computed before velocity is overwritten
  // below.
  const float temp = (velocity + omega * change) * deltaSeconds;
  velocity = (velocity - omega * temp) * decay;
  float result = limitedTarget + (change + temp) * decay;
  // Never overshoot the original target.
  if ((target - current > 0.0f) == (result > target)) {
    // Reached when the step would land on or past the target from either side. The value is pinned
    // there first, so the difference on the next line is zero and the spring comes to rest.
    result = target;
    velocity = deltaSeconds > 0 ? (result - target) / deltaSeconds : 0.0f;
  }
  return result;
}

// Zero counts as positive, so the result is never 0.
float signOf(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// ============================================================================ Vec2

Vec2 Vec2::normalized() const {
  const float len = length();
  // Below kEpsilon the direction would be mostly rounding noise, so the zero vector comes back and
  // its length is not 1.
  return len > kEpsilon ? *this / len : Vec2{};
}

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * clamp01(t); }

float signedAngle(Vec2 from, Vec2 to) {
  // Both arguments carry the same factor, the product of the two lengths, so neither vector needs
  // normalising. Turning from +x to +y is positive: (1,0) to (0,1) gives 90.
  return std::atan2(from.x * to.y - from.y * to.x, dot(from, to)) * kRadToDeg;
}

// ============================================================================ Vec3

Vec3 Vec3::normalized() const {
  const float len = length();
  return len > kEpsilon ? *this / len : Vec3{};
}

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 d = target - current;
  const float len = d.length();
  // The second test matters when maxDistance is zero or negative: it stops the division below from
  // using a length near zero.
  if (len <= maxDistance || len < kEpsilon) return target;
  return current + d / len * maxDistance;
}

Vec3 clampLength(const Vec3& v, float maxLength) {
  const float len = v.length();
  return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}

Vec3 project(const Vec3& v, const Vec3& onNormal) {
  const float sq = onNormal.lengthSquared();
  // Dividing by the squared length lets onNormal have any length: (3,4,0) on (0,2,0) is 8 / 4
  // times (0,2,0), which is (0,4,0).
  return sq < kEpsilon * kEpsilon ? Vec3{} : onNormal * (dot(v, onNormal) / sq);
}

Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal) { return v - project(v, planeNormal); }
// Unlike project, this does not divide by the normal's length, so the normal must be a unit
// vector.
Vec3 reflect(const Vec3& v, const Vec3& normal) { return v - normal * (2.0f * dot(v, normal)); }
Vec3 minOf(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 maxOf(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

float angleBetween(const Vec3& from, const Vec3& to) {
  const float denom = std::sqrt(from.lengthSquared() * to.lengthSquared());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the ratio just outside -1 to 1, where acos returns NaN.
  return std::acos(std::clamp(dot(from, to) / denom, -1.0f, 1.0f)) * kRadToDeg;
}

float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  const float unsignedAngle = angleBetween(from, to);
  // Only the side of the axis counts, not its length. Parallel or opposite vectors have a zero
  // cross product and keep the positive angle.
  return dot(axis, cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

bool approximately(const Vec3& a, const Vec3& b, float tolerance) {
  // An absolute distance with the limit included, unlike the scalar version, whose tolerance
  // scales with its inputs.
  return (a - b).length() <= tolerance;
}

Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTimeSeconds,
                float deltaSeconds) {
  // Each axis runs its own spring, so one axis can reach its target and stop while the others are
  // still moving.
  return {smoothDamp(current.x, target.x, velocity.x, smoothTimeSeconds, deltaSeconds),
          smoothDamp(current.y, target.y, velocity.y, smoothTimeSeconds, deltaSeconds),
          smoothDamp(current.z, target.z, velocity.z, smoothTimeSeconds, deltaSeconds)};
}

// ============================================================================ Quat

Quat Quat::fromAxisAngle(const Vec3& axis, float degrees) {
  const Vec3 n = axis.normalized();
  // A quaternion stores half the turn: 90 degrees about y gives (0, 0.707, 0, 0.707). The axis may
  // have any length that normalized accepts.
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::fromEuler(const Vec3& degrees) {
  // The rightmost factor acts first: roll about z, then pitch about x, then heading about y. The
  // euler method takes the rotation apart in this same order, so the two must change together.
  return fromAxisAngle(Vec3::up(), degrees.y) * fromAxisAngle(Vec3::right(), degrees.x) *
         fromAxisAngle(Vec3::forward(), degrees.z);
}

Quat Quat::lookRotation(const Vec3& forwardDir, const Vec3& upDir) {
  const Vec3 f = forwardDir.normalized();
  if (f.lengthSquared() < kEpsilon) return identity();
  Vec3 r = cross(upDir, f);
  if (r.lengthSquared() < kEpsilon) r = cross(Vec3::forward(), f);  // forward parallel to up
  // Still no sideways axis when forward lies along z and upDir is zero or also along z; x is
  // perpendicular to it.
  if (r.lengthSquared() < kEpsilon) r = Vec3::right();
  r = r.normalized();
  // Up is rebuilt from the other two axes, so upDir only has to point roughly upwards and the
  // three stay perpendicular.
  const Vec3 u = cross(f, r);
  // Rotation matrix with columns r, u, f, converted to a quaternion.
  const float trace = r.x + u.y + f.z;
  Quat q;
  // Each branch divides by a component known to be large, as s is four times w, x, y or z in turn.
  // With no rotation the trace is 3, s is 4 and w is 1; after a half turn about y the trace is -1,
  // and the third branch finds y = 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return q.normalized();
}

Quat Quat::fromToRotation(const Vec3& from, const Vec3& to) {
  const Vec3 a = from.normalized();
  const Vec3 b = to.normalized();
  const float d = dot(a, b);
  // For opposite directions both the cross product and 1 + d vanish, leaving nothing to normalise.
  // Any axis perpendicular to a gives a valid half turn; y is tried when a lies along x.
  if (d < -0.999999f) {
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.lengthSquared() < kEpsilon) axis = cross(Vec3::up(), a);
    return fromAxisAngle(axis, 180.0f);
  }
  const Vec3 c = cross(a, b);
  // The cross product holds the sine and 1 + d is one plus the cosine, which is in proportion to
  // the sine and cosine of half the angle; normalising therefore replaces the trigonometry. From x
  // to y, (0,0,1,1) becomes 90 degrees about z.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vec3 Quat::euler() const {
  // Rotation matrix elements of q = Ry * Rx * Rz:  m12 = -sin(pitch),
  // m02 = sin(heading)cos(pitch), m22 = cos(heading)cos(pitch), m10 = cos(pitch)sin(roll),
  // m11 = cos(pitch)cos(roll).
  const float m12 = 2.0f * (y * z - w * x);
  const float m10 = 2.0f * (x * y + w * z);
  const float m11 = 1.0f - 2.0f * (x * x + z * z);
  // atan2 of sin and cos of the pitch stays precise near the poles, where asin does not.
  const float cosPitch = std::sqrt(m10 * m10 + m11 * m11);
  // cosPitch is never negative, so pitch stays between -90 and 90 here; the wrap at the end
  // reports -30 as 330.
  const float pitch = std::atan2(-m12, cosPitch);
  float heading, roll;
  if (cosPitch < 1e-4f) {
    // Gimbal pole: heading and roll turn about the same axis; report it all as heading.
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    const float m20 = 2.0f * (x * z - w * y);
    // At the pole the four elements used by the other branch are all close to zero. With roll
    // taken as 0, the first column is (cos(heading), 0, -sin(heading)), which still gives a clear
    // angle.
    heading = std::atan2(-m20, m00);
    roll = 0.0f;
  } else {
    const float m02 = 2.0f * (x * z + w * y);
    const float m22 = 1.0f - 2.0f * (x * x + y * y);
    heading = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  }
  return {normalizeAngle360(pitch * kRadToDeg), normalizeAngle360(heading * kRadToDeg),
          normalizeAngle360(roll * kRadToDeg)};
}

Quat Quat::normalized() const {
  const float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < kEpsilon) return identity();
  return {x / len, y / len, z / len, w / len};
}

// Holds for unit quaternions only; another length would distort the vector as well as turn it.
Vec3 Quat::rotate(const Vec3& v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  const Vec3 q{x, y, z};
  const Vec3 t = cross(q, v) * 2.0f;
  return v + t * w + cross(q, t);
}

// The product applies o first and this rotation second, so swapping the operands gives a different
// result in general.
Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float angleBetween(const Quat& a, const Quat& b) {
  // The turn from a to b; atan2 of its axis part and its w stays precise for tiny angles.
  const Quat d = a.inverse() * b;
  const float axis = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A quaternion and its negation are the same rotation; dropping the sign of w picks the shorter
  // turn, so the result lies between 0 and 180.
  return 2.0f * std::atan2(axis, std::fabs(d.w)) * kRadToDeg;
}

Quat slerpUnclamped(const Quat& a, const Quat& bIn, float t) {
  Quat b = bIn;
  float cosTheta = dot(a, b);
  if (cosTheta < 0.0f) {  // take the shorter way
    // Negating all four components keeps the rotation but moves it to the near side of a,
    // otherwise the blend would go the long way round.
    b = {-b.x, -b.y, -b.z, -b.w};
    cosTheta = -cosTheta;
  }
  float wa, wb;
  // For rotations less than about 3.6 degrees apart sin(theta) is close to zero, so plain linear
  // weights are used and the final normalising restores the length. This also keeps a dot product
  // rounded above 1 away from acos.
  if (cosTheta > 0.9995f) {
    wa = 1.0f - t;
    wb = t;
  } else {
    const float theta = std::acos(cosTheta);
    const float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

Quat slerp(const Quat& a, const Quat& b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = angleBetween(from, to);
  if (angle < 1e-4f) return to;
  // The step becomes a fraction of the whole turn: 30 of 90 degrees is t = 1/3. The cap at 1
  // prevents passing the target, and the test above keeps the divisor from being zero.
  return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

bool approximately(const Quat& a, const Quat& b, float toleranceDegrees) {
  return angleBetween(a, b) <= toleranceDegrees;
}

// ============================================================================ Color

Color lerp(const Color& a, const Color& b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ============================================================================ Mat4

Mat4 Mat4::translationRotationScale(const Vec3& t, const Quat& r, const Vec3& s) {
  Mat4 out;
  // The first three columns are where the scaled x, y and z axes end up, so a point is scaled,
  // then rotated, then moved. A zero in s gives a zero column, and such a matrix has no inverse.
  const Vec3 cx = r.rotate({s.x, 0, 0});
  const Vec3 cy = r.rotate({0, s.y, 0});
  const Vec3 cz = r.rotate({0, 0, s.z});
  out.m[0][0] = cx.x; out.m[0][1] = cx.y; out.m[0][2] = cx.z; out.m[0][3] = 0;
  out.m[1][0] = cy.x; out.m[1][1] = cy.y; out.m[1][2] = cy.z; out.m[1][3] = 0;
  out.m[2][0] = cz.x; out.m[2][1] = cz.y; out.m[2][2] = cz.z; out.m[2][3] = 0;
  out.m[3][0] = t.x;  out.m[3][1] = t.y;  out.m[3][2] = t.z;  out.m[3][3] = 1;
  return out;
}

Mat4 Mat4::scaling(const Vec3& s) { return translationRotationScale({}, Quat::identity(), s); }

// Depth between the clip planes maps to -1 to 1 after the division by w. With near 1 and far 3 the
// two depth terms are 2 and -3, so z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1. The planes
// must differ and the aspect must not be zero.
Mat4 Mat4::perspective(float verticalFovDeg, float aspect, float nearClip, float farClip) {
  Mat4 out;
  const float f = 1.0f / std::tan(verticalFovDeg * kDegToRad * 0.5f);
  out.m[0][0] = f / aspect;
  out.m[1][1] = f;
  out.m[2][2] = (farClip + nearClip) / (farClip - nearClip);
  out.m[2][3] = 1.0f;  // w = z: the camera looks down +z
  out.m[3][2] = -2.0f * farClip * nearClip / (farClip - nearClip);
  out.m[3][3] = 0.0f;
  return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      // Row r of this matrix times column c of o, so the product applies o to a point first and
      // this matrix second.
      for (int k = 0; k < 4; ++k) sum += m[k][r] * o.m[c][k];
      out.m[c][r] = sum;
    }
  return out;
}

Vec3 Mat4::transformPoint(const Vec3& p) const {
  const float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
  const float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
  const float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
  const float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
  // A matrix built from translation, rotation and scale has w = 1 and is unaffected. With a
  // projection, a w near zero means the point lies level with the camera, and it is returned
  // undivided.
  return std::fabs(w) > kEpsilon ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

Vec3 Mat4::transformDirection(const Vec3& d) const {
  // Leaves out the translation column, so moving an object does not alter its directions. Scale
  // still applies, so a unit vector may come back with another length.
  return {m[0][0] * d.x + m[1][0] * d.y + m[2][0] * d.z, m[0][1] * d.x + m[1][1] * d.y + m[2][1] * d.z,
          m[0][2] * d.x + m[1][2] * d.y + m[2][2] * d.z};
}

Mat4 Mat4::inverse() const {
  // Cofactor expansion on the flat column-major array.
  const float* a = &m[0][0];
  float inv[16];
  // Filled with the cofactors already transposed, so only the division by the determinant remains.
  // The flat index is column * 4 + row.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The first column of the matrix times the first row of the cofactor table, which reuses values
  // computed above.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 out;
  // A matrix this close to singular yields a default-constructed Mat4 with no error signal. Very
  // small scales count too: 0.00005 on all three axes has a determinant of about 1.25e-13.
  if (std::fabs(det) < 1e-12f) return out;
  float* o = &out.m[0][0];
  for (int i = 0; i < 16; ++i) o[i] = inv[i] / det;
  return out;
}

}  // namespace ravo
