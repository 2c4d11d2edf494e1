#pragma once
// A point or direction in the engine's space: left-handed, y up, z forward.

#include <cmath>
#include <string>

#include "engine/math/Mathf.h"

namespace orv::engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    // z is 0, as when a 2D point is lifted into space.
    constexpr Vector3(float x, float y) : x(x), y(y), z(0.0f) {}

    static const Vector3 zero, one, up, down, left, right, forward, back;
    static const Vector3 positiveInfinity, negativeInfinity;

    // Component by index 0..2.
    float& operator[](int index) { return index == 0 ? x : (index == 1 ? y : z); }
    float operator[](int index) const { return index == 0 ? x : (index == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit length, or zero for a vector too short to have a direction.
    Vector3 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    // Exact comparison; use Approximately for results of arithmetic.
    constexpr bool operator==(const Vector3&) const = default;

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // In the left-handed space Cross(up, forward) is right.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static float SqrDistance(const Vector3& a, const Vector3& b) { return (a - b).sqrMagnitude(); }
    static Vector3 Normalize(const Vector3& v) {
        float m = v.magnitude();
        return m > 1e-5f ? v / m : zero;
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return a + (b - a) * t;
    }
    // Moves current towards target by at most maxDistanceDelta, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target,
                               float maxDistanceDelta) {
        Vector3 delta = target - current;
        float distance = delta.magnitude();
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        return current + delta / distance * maxDistanceDelta;
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        float sqr = v.sqrMagnitude();
        if (sqr > maxLength * maxLength) {
            return v / std::sqrt(sqr) * maxLength;
        }
        return v;
    }
    // The unsigned angle between two directions in degrees, 0..180; 0 when
    // either is zero.
    static float Angle(const Vector3& from, const Vector3& to);
    // The angle from `from` to `to` as seen around axis, positive clockwise
    // when looking along the axis (the left-handed sense).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        return direction - normal * (2.0f * Dot(normal, direction));
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    // Interpolates direction and length separately (t clamped to 0..1).
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
    // Critically damped smoothing towards target, maxSpeed capping the length;
    // currentVelocity carries the state between calls.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target,
                              Vector3& currentVelocity, float smoothTime, float maxSpeed,
                              float deltaTime);
    // The same over this frame's Time::deltaTime.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target,
                              Vector3& currentVelocity, float smoothTime,
                              float maxSpeed = Mathf::Infinity);
    // Equal within tolerance component by component.
    static bool Approximately(const Vector3& a, const Vector3& b, float tolerance = 1e-5f) {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
               std::fabs(a.z - b.z) <= tolerance;
    }

    // "(x, y, z)".
    std::string ToString() const;
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                            Mathf::NegativeInfinity};

}  // namespace orv::engine
