/*
 * Builds rotations from angles, axes and directions, converts them back, and blends between them.
 * GLM does the products, the conversion from a basis and the spherical interpolation, while the
 * code here handles zero, parallel and opposite input before GLM sees it. Normalize, which turns a
 * near-zero quaternion into identity, guards many of the paths. Euler and eulerAngles are a pair
 * and must keep the same rotation order. Angles go in and out in degrees and are turned into
 * radians only at the trigonometric calls.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/math/GlmConvert.h"

namespace orv::engine {

using detail::FromGlm;
using detail::ToGlm;

namespace {

// Wraps degrees into [0, 360); a value a hair below 0 must not round to 360.
float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 below.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quaternion Quaternion::operator*(const Quaternion& b) const {
    return FromGlm(ToGlm(*this) * ToGlm(b));
}

// Expects a unit quaternion; nothing here normalises it, and another length would distort the
// result.
Vector3 Quaternion::operator*(const Vector3& v) const {
    return FromGlm(ToGlm(*this) * ToGlm(v));
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // The positive-angle rotation of the right-handed formulas reads as the
    // engine's left-handed sense: pitch tilts forward down, yaw turns it right.
    glm::quat qx = glm::angleAxis(x * Mathf::Deg2Rad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(y * Mathf::Deg2Rad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(z * Mathf::Deg2Rad, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: roll about z, then pitch about x, then yaw about y.
    return FromGlm(qy * qx * qz);
}

// Pitch comes from an arcsine and so stays within 90 degrees of level before wrapping: -30 reads
// as 330, and Euler(120, 0, 0) comes back as about (60, 180, 180), the same rotation.
Vector3 Quaternion::eulerAngles() const {
    // In double: near a pitch of ±90 the yaw and roll hang on tiny terms.
    double x = this->x, y = this->y, z = this->z, w = this->w;
    double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (length < 1e-12) {
        return Vector3::zero;
    }
    x /= length;
    y /= length;
    z /= length;
    w /= length;
    // Elements of the rotation matrix Ry * Rx * Rz that carry the angles.
    double r02 = 2.0 * (x * z + w * y);
    double r10 = 2.0 * (x * y + w * z);
    double r11 = 1.0 - 2.0 * (x * x + z * z);
    double r12 = 2.0 * (y * z - w * x);
    double r00 = 1.0 - 2.0 * (y * y + z * z);
    double r20 = 2.0 * (x * z - w * y);
    double r22 = 1.0 - 2.0 * (x * x + y * y);
    // Rounding can push the sine slightly past 1, where asin returns NaN.
    double sinX = std::clamp(-r12, -1.0, 1.0);
    constexpr double toDegrees = 180.0 / 3.14159265358979323846;
    double pitch = std::asin(sinX) * toDegrees;
    double yaw, roll;
    if (std::fabs(sinX) > 1.0 - 1e-12) {
        // Pitch at ±90: yaw and roll turn about the same axis; put it all in yaw.
        yaw = std::atan2(-r20, r00) * toDegrees;
        roll = 0.0;
    } else {
        yaw = std::atan2(r02, r22) * toDegrees;
        roll = std::atan2(r10, r11) * toDegrees;
    }
    return {WrapDegrees(static_cast<float>(pitch)), WrapDegrees(static_cast<float>(yaw)),
            WrapDegrees(static_cast<float>(roll))};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    float halfSine = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // Ranges over 0..360, passing 180 when w is negative. atan2 stays precise for small angles,
    // where acos of w would not.
    angle = 2.0f * std::atan2(halfSine, q.w) * Mathf::Rad2Deg;
    // With almost no rotation the axis is undefined, so a fixed unit axis is returned instead of
    // dividing by nearly zero.
    axis = halfSine > 1e-7f ? Vector3(q.x, q.y, q.z) / halfSine : Vector3::right;
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    Vector3 unit = Vector3::Normalize(axis);
    if (unit == Vector3::zero) {
        return identity;
    }
    return FromGlm(glm::angleAxis(angle * Mathf::Deg2Rad, ToGlm(unit)));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    Vector3 f = Vector3::Normalize(forward);
    if (f == Vector3::zero) {
        return identity;
    }
    Vector3 right = Vector3::Cross(upwards, f);
    // Looking along upwards, or with upwards zero, leaves no usable right vector; the shortest
    // turn from the forward axis is used instead.
    if (right.sqrMagnitude() < 1e-12f) {
        return FromToRotation(Vector3::forward, f);
    }
    right = Vector3::Normalize(right);
    // Recomputed because upwards need not be perpendicular to forward, while the basis columns
    // must be.
    Vector3 up = Vector3::Cross(f, right);
    glm::mat3 basis(ToGlm(right), ToGlm(up), ToGlm(f));
    return FromGlm(glm::normalize(glm::quat_cast(basis)));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vector3::Normalize(from);
    Vector3 b = Vector3::Normalize(to);
    if (a == Vector3::zero || b == Vector3::zero) {
        return identity;
    }
    float cosine = std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    Vector3 axis = Vector3::Cross(a, b);
    if (axis.sqrMagnitude() < 1e-12f) {
        if (cosine > 0.0f) {
            return identity;
        }
        // Opposite directions: any perpendicular axis serves for the half turn. The choice avoids
        // crossing a with a vector nearly parallel to it; for a = (1, 0, 0) it takes up and gets
        // (0, 0, 1).
        axis = Vector3::Cross(a, std::fabs(a.x) < 0.9f ? Vector3::right : Vector3::up);
    }
    return AngleAxis(std::acos(cosine) * Mathf::Rad2Deg, axis);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    glm::quat qa = ToGlm(Normalize(a));
    glm::quat qb = ToGlm(Normalize(b));
    if (glm::dot(qa, qb) < 0.0f) {
        // q and -q are the same rotation, but the nearer one gives the shorter path: a dot of -0.5
        // would mean turning 240 degrees, 0.5 means 120.
        qb = -qb;
    }
    return FromGlm(glm::normalize(glm::slerp(qa, qb, t)));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    glm::quat qa = ToGlm(a);
    glm::quat qb = ToGlm(b);
    if (glm::dot(qa, qb) < 0.0f) {
        qb = -qb;
    }
    // A straight blend leaves the unit sphere, hence the Normalize. It costs less than Slerp, but
    // the turning speed is not constant over t.
    return Normalize(FromGlm(qa * (1.0f - t) + qb * t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
    float angle = Angle(from, to);
    // The test for 0 protects the division below even when maxDegreesDelta is negative. For 90
    // degrees apart and a step of 30, t is 1/3.
    if (angle == 0.0f || angle <= maxDegreesDelta) {
        return to;
    }
    return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float lengthSquared = Dot(q, q);
    if (lengthSquared == 0.0f) {
        return q;  // a zero quaternion has no inverse
    }
    return FromGlm(glm::inverse(ToGlm(q)));
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float length = std::sqrt(Dot(q, q));
    if (length < 1e-12f) {
        return identity;
    }
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // From the relative rotation, with atan2: precise for small angles too.
    Quaternion r = Inverse(Normalize(a)) * Normalize(b);
    float vectorLength = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // Taking the absolute w treats q and -q as equal and keeps the result within 0..180.
    return 2.0f * std::atan2(vectorLength, std::fabs(r.w)) * Mathf::Rad2Deg;
}

std::string Quaternion::ToString() const {
    return Format("({0}, {1}, {2}, {3})", x, y, z, w);
}

}  // namespace orv::engine
