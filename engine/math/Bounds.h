#pragma once
// An axis-aligned box in space, by centre and half-size.

#include <string>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace orv::engine {

struct Bounds {
    Vector3 center;
    // Half the size; never negative for a box made by the operations here.
    Vector3 extents;

    Bounds() = default;
    Bounds(const Vector3& center, const Vector3& size) : center(center), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    void SetSize(const Vector3& size) { extents = size * 0.5f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows to take in a point or another box.
    void Encapsulate(const Vector3& point) {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    void Encapsulate(const Bounds& other) {
        Encapsulate(other.min());
        Encapsulate(other.max());
    }
    // Grows each side by amount / 2.
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
    void Expand(const Vector3& amount) { extents += amount * 0.5f; }

    // Faces included.
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
    // The nearest point of the box (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const;
    float SqrDistance(const Vector3& point) const;
    // True when the ray meets the box; distance is 0 for an origin inside.
    bool IntersectRay(const Ray& ray, float& distance) const;
    bool IntersectRay(const Ray& ray) const {
        float ignored = 0.0f;
        return IntersectRay(ray, ignored);
    }

    bool operator==(const Bounds&) const = default;

    // "Center: (..), Extents: (..)".
    std::string ToString() const;
};

}  // namespace orv::engine
