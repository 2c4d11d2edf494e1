#pragma once
// A half-line from an origin along a unit direction.

#include <string>

#include "engine/math/Vector3.h"

namespace orv::engine {

struct Ray {
    Vector3 origin;
    // Unit length (normalised by the constructor).
    Vector3 direction = Vector3::forward;

    Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction)
        : origin(origin), direction(Vector3::Normalize(direction)) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    // "Origin: (..), Dir: (..)".
    std::string ToString() const;
};

// An infinite plane: the points p with Dot(normal, p) + distance == 0.
struct Plane {
    Vector3 normal = Vector3::up;
    float distance = 0.0f;

    Plane() = default;
    Plane(const Vector3& inNormal, float d) : normal(Vector3::Normalize(inNormal)), distance(d) {}
    Plane(const Vector3& inNormal, const Vector3& point)
        : normal(Vector3::Normalize(inNormal)), distance(-Vector3::Dot(normal, point)) {}
    // Through three points, with the normal along Cross(b - a, c - a).
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : Plane(Vector3::Cross(b - a, c - a), a) {}

    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
    // True on the side the normal points to.
    bool GetSide(const Vector3& p) const { return GetDistanceToPoint(p) > 0.0f; }
    Vector3 ClosestPointOnPlane(const Vector3& p) const {
        return p - normal * GetDistanceToPoint(p);
    }
    // True when the ray meets the plane ahead of its origin; enter is the
    // distance along the ray (0 for a ray parallel to the plane, negative for
    // a plane behind the origin).
    bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace orv::engine
