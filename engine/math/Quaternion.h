#pragma once
// A rotation. Components are plain fields the caller may write one by one;
// nothing renormalises them behind the caller's back. Euler angles are in
// degrees and compose as Z, then X, then Y (roll, pitch, yaw): a positive
// pitch tilts the forward vector down, a positive yaw turns it to the right.

#include <string>

#include "engine/math/Vector3.h"

namespace orv::engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The identity rotation.
    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion identity;

    float& operator[](int index) {
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
    }
    float operator[](int index) const {
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
    }

    // Angles read back in [0, 360).
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& angles) { *this = Euler(angles); }
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }
    // The rotation as an angle in degrees (0..360) about a unit axis.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::up) {
        *this = LookRotation(view, up);
    }
    void SetFromToRotation(const Vector3& from, const Vector3& to) {
        *this = FromToRotation(from, to);
    }

    // a * b rotates by b first, then by a.
    Quaternion operator*(const Quaternion& b) const;
    // Rotates a vector (the quaternion is taken as it is, not renormalised).
    Vector3 operator*(const Vector3& v) const;
    // Exact comparison; use Approximately or Angle for results of arithmetic.
    constexpr bool operator==(const Quaternion&) const = default;

    // Z, then X, then Y, in degrees.
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& angles) { return Euler(angles.x, angles.y, angles.z); }
    // Rotation by angle degrees about axis (normalised here; zero gives identity).
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    // The rotation whose forward is `forward` and whose up lies in the plane
    // of forward and `upwards`. Identity for a zero forward; when forward is
    // parallel to upwards, the shortest turn from the forward axis onto it.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    // Spherical interpolation along the shorter arc, t clamped to 0..1.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation along the shorter arc, t clamped to 0..1.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Rotates from towards to by at most maxDegreesDelta, never past it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                    float maxDegreesDelta);
    // The inverse rotation (conjugate over squared length).
    static Quaternion Inverse(const Quaternion& q);
    static Quaternion Normalize(const Quaternion& q);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees between two rotations, 0..180.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Same rotation within tolerance (q and -q are the same rotation).
    static bool Approximately(const Quaternion& a, const Quaternion& b, float degrees = 1e-2f) {
        return Angle(a, b) <= degrees;
    }

    // "(x, y, z, w)".
    std::string ToString() const;
};

constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}  // namespace orv::engine
