/*
 * Provides 2D vector arithmetic as a plain value type, with the geometric helpers built on its
 * operators. Lengths come from sqrMagnitude, and the helpers that divide by a length first test
 * for one that is zero or too small. Lerp clamps t and hands over to LerpUnclamped, while the
 * in-place operators assign the result of their two-operand forms.
 */
#pragma once
// A 2D point or direction (screen and UI coordinates, texture coordinates).

#include <cmath>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace orv::engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}
    // Drops z.
    constexpr explicit Vector2(const Vector3& v) : x(v.x), y(v.y) {}
    // Explicit in both directions, so a dropped or invented z is visible at the call site.
    constexpr explicit operator Vector3() const { return {x, y, 0.0f}; }

    // Only declared here, because Vector2 is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector2 zero, one, up, down, left, right;

    // Any index other than 0 selects y.
    float& operator[](int index) { return index == 0 ? x : y; }
    float operator[](int index) const { return index == 0 ? x : y; }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    Vector2& operator/=(float s) { return *this = *this / s; }
    // Exact comparison; Approximately suits results of arithmetic.
    constexpr bool operator==(const Vector2&) const = default;

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) {
        return {a.x * b.x, a.y * b.y};
    }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static Vector2 Normalize(const Vector2& v) {
        float m = v.magnitude();
        // At a length of 1e-5 or less the result is zero rather than a unit vector, so callers
        // must not assume length 1.
        return m > 1e-5f ? v / m : zero;
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // t outside 0..1 extrapolates: from (0, 0) to (2, 0), t = 1.5 gives (3, 0).
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return a + (b - a) * t;
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target,
                               float maxDistanceDelta) {
        Vector2 delta = target - current;
        float distance = delta.magnitude();
        // The zero test matters when maxDistanceDelta is negative: the first test then fails even
        // at the target, and the division below would be by zero.
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        // From (0, 0) towards (3, 4) by 2, the distance is 5 and the result (1.2, 1.6).
        return current + delta / distance * maxDistanceDelta;
    }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        float sqr = v.sqrMagnitude();
        // Comparing squares avoids the root for vectors already short enough. (6, 8) limited to 5
        // becomes (3, 4).
        return sqr > maxLength * maxLength ? v / std::sqrt(sqr) * maxLength : v;
    }
    // The unsigned angle in degrees, 0..180; 0 when either is zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        // One root of the product gives both lengths multiplied, so the inputs need not be unit
        // length.
        float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denominator < 1e-15f) {
            return 0.0f;
        }
        // Rounding can push the ratio just past 1 or -1, where acos would return NaN; hence the
        // clamp.
        return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Positive when `to` lies counter-clockwise of `from`.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        float angle = Angle(from, to);
        // The sign is that of the 2D cross product: right to up gives 1 and so +90, up to right
        // gives -1 and so -90. Opposite vectors with a cross product of 0 give +180.
        return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
    }
    // A quarter turn counter-clockwise with y up: right becomes up.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    // normal must be unit length, though either of its two directions gives the same result. (1,
    // -1) against (0, 1) has a dot product of -1 and becomes (1, 1).
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        return direction - normal * (2.0f * Dot(normal, direction));
    }
    // Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
    }
    // The tolerance is absolute and applies to each axis separately, so it does not scale with
    // large coordinates.
    static bool Approximately(const Vector2& a, const Vector2& b, float tolerance = 1e-5f) {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    }

    // "(x, y)".
    std::string ToString() const;
};

constexpr Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

constexpr Vector2 Vector2::zero{0.0f, 0.0f};
constexpr Vector2 Vector2::one{1.0f, 1.0f};
constexpr Vector2 Vector2::up{0.0f, 1.0f};
constexpr Vector2 Vector2::down{0.0f, -1.0f};
constexpr Vector2 Vector2::left{-1.0f, 0.0f};
constexpr Vector2 Vector2::right{1.0f, 0.0f};

}  // namespace orv::engine
