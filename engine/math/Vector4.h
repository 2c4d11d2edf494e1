/*
 * Provides four-component arithmetic in which w is treated like the other three components.
 * Length, dot product, normalising and interpolation therefore include it, and nothing here
 * divides by w to turn a homogeneous point into a 3D one. As a plain value type it returns new
 * vectors from its operators, and the in-place forms assign those results back.
 */
#pragma once
// Four floats: homogeneous points (w = 1) and directions (w = 0), shader
// values, texture scale-offsets.

#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace orv::engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // Leaves w at 0, so a homogeneous point needs the four-argument form.
    constexpr Vector4(float x, float y, float z) : x(x), y(y), z(z), w(0.0f) {}
    // w is 0.
    constexpr explicit Vector4(const Vector3& v, float w = 0.0f) : x(v.x), y(v.y), z(v.z), w(w) {}
    // Drops w.
    constexpr explicit operator Vector3() const { return {x, y, z}; }

    // Defined after the struct, once the type is complete.
    static const Vector4 zero, one;

    // Indices 0..2 select x, y and z; any other selects w.
    float& operator[](int index) {
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
    }
    float operator[](int index) const {
        return index == 0 ? x : (index == 1 ? y : (index == 2 ? z : w));
    }

    // Includes w, so the point (0, 0, 0, 1) has length 1, not 0.
    float sqrMagnitude() const { return Dot(*this, *this); }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const { return Normalize(*this); }
    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(const Vector4& o) const {
        return {x + o.x, y + o.y, z + o.z, w + o.w};
    }
    constexpr Vector4 operator-(const Vector4& o) const {
        return {x - o.x, y - o.y, z - o.z, w - o.w};
    }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    // Divides w as well: (2, 4, 6, 2) / 2 is (1, 2, 3, 1).
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
    Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
    Vector4& operator*=(float s) { return *this = *this * s; }
    // Exact comparison; use Approximately after arithmetic.
    constexpr bool operator==(const Vector4&) const = default;

    // With a plane's unit normal and distance in a, and a point with w = 1 in b, this is the
    // signed distance from the plane.
    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    // Scales by the four-component length, so the xyz part alone is not unit length unless w is 0.
    // Lengths up to 1e-5 give zero instead of dividing.
    static Vector4 Normalize(const Vector4& v) {
        float m = v.magnitude();
        return m > 1e-5f ? v / m : zero;
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // w is blended too: halfway between a point (w = 1) and a direction (w = 0) it is 0.5. t is
    // not limited, so values outside 0..1 extrapolate.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return a + (b - a) * t;
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target,
                               float maxDistanceDelta) {
        Vector4 delta = target - current;
        float distance = delta.magnitude();
        // Returning target itself ends the motion exactly, without rounding error. The zero test
        // also covers a negative maxDistanceDelta at the target, which would otherwise divide by
        // zero.
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        return current + delta / distance * maxDistanceDelta;
    }
    // Each component must match within the same absolute tolerance, w included.
    static bool Approximately(const Vector4& a, const Vector4& b, float tolerance = 1e-5f) {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
               std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
    }

    // "(x, y, z, w)".
    std::string ToString() const;
};

// Lets the scalar stand on the left as well.
constexpr Vector4 operator*(float s, const Vector4& v) {
    return v * s;
}

constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace orv::engine
