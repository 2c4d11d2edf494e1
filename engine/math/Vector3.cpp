/*
 * Holds the longer 3D vector operations: angles, projections, interpolation along an arc and
 * damped motion. Slerp splits its inputs into length and direction and turns the direction with a
 * Quaternion. SmoothDamp keeps no state here; the caller must pass the same velocity variable back
 * on each step.
 */
#include "engine/math/Vector3.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/math/Quaternion.h"

namespace orv::engine {

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    float cosine = std::clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float angle = Angle(from, to);
    // Only the sign of the dot product counts, so axis need not be unit length. From forward to
    // right about up gives +90.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqr = onNormal.sqrMagnitude();
    if (sqr < Mathf::Epsilon) {
        return zero;
    }
    // Dividing by the squared length lets onNormal have other lengths: (3, 4, 0) onto (2, 0, 0)
    // scales by 6 / 4 and gives (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    // A near-zero normal projects to zero, which leaves v unchanged.
    return v - Project(v, planeNormal);
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::Clamp01(t);
    float lengthA = a.magnitude();
    float lengthB = b.magnitude();
    // Too short to have a direction, so blend the vectors directly instead of dividing by the
    // length.
    if (lengthA < 1e-6f || lengthB < 1e-6f) {
        return LerpUnclamped(a, b, t);
    }
    Vector3 dirA = a / lengthA;
    Vector3 dirB = b / lengthB;
    float length = Mathf::LerpUnclamped(lengthA, lengthB, t);
    float angle = Angle(dirA, dirB);
    // Nearly parallel directions give a cross product too small to serve as an axis.
    if (angle < 1e-3f) {
        return Normalize(LerpUnclamped(dirA, dirB, t)) * length;
    }
    Vector3 axis = Cross(dirA, dirB);
    // The helper axis switches to up when dirA lies close to the x axis, so the new cross product
    // cannot vanish too.
    if (axis.sqrMagnitude() < 1e-12f) {
        // Opposite directions: any perpendicular axis will do.
        axis = Cross(dirA, std::fabs(dirA.x) < 0.9f ? right : up);
    }
    return (Quaternion::AngleAxis(angle * t, axis) * dirA) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The speed cap applies to the whole vector, so the smoothing is done on
    // the full change rather than per axis with separate caps.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x: smoothTime 0.5 and deltaTime 0.1 give omega 4, x 0.4 and about 0.67.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // An infinite maxSpeed leaves the change uncapped.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector3 clampedTarget = current - change;
    // Uses the old velocity, so it must come before the update below.
    Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * exp;
    Vector3 output = clampedTarget + (change + temp) * exp;
    // Never overshoot the target.
    if (Dot(target - current, output - target) > 0.0f) {
        output = target;
        // Leftover velocity would carry the next call past the target.
        currentVelocity = zero;
    }
    return output;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed) {
    // Each call advances a whole frame's time, so call it once per frame for each value.
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime);
}

std::string Vector3::ToString() const {
    return Format("({0}, {1}, {2})", x, y, z);
}

}  // namespace orv::engine
