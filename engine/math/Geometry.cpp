// Rect, Ray, Plane and Bounds: the few operations not inline in their headers.
#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

namespace orv::engine {

std::string Rect::ToString() const {
    return Format("(x:{0}, y:{1}, width:{2}, height:{3})", x, y, width, height);
}

std::string Ray::ToString() const {
    return Format("Origin: {0}, Dir: {1}", origin.ToString(), direction.ToString());
}

// Solves Dot(normal, p) + distance = 0 along the ray. From (0, 5, 0) heading (0, -1, 0) to a plane
// with normal (0, 1, 0) and distance 0, along is -1 and enter is 5. A plane behind the origin
// leaves a negative enter and returns false.
bool Plane::Raycast(const Ray& ray, float& enter) const {
    float along = Vector3::Dot(ray.direction, normal);
    float distanceToOrigin = -Vector3::Dot(ray.origin, normal) - distance;
    // A ray parallel to the plane, even one lying in it, counts as a miss; dividing by along would
    // give infinity or NaN.
    if (std::fabs(along) < 1e-12f) {
        enter = 0.0f;
        return false;
    }
    enter = distanceToOrigin / along;
    return enter > 0.0f;
}

bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min();
    Vector3 hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Boxes that only touch at a face, edge or corner count as intersecting.
bool Bounds::Intersects(const Bounds& other) const {
    Vector3 lo = min(), hi = max(), otherLo = other.min(), otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y &&
           lo.z <= otherHi.z && hi.z >= otherLo.z;
}

// Clamps p to the box, so a point inside comes back unchanged and SqrDistance gives 0 for it.
Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    return Vector3::Max(min(), Vector3::Min(max(), p));
}

float Bounds::SqrDistance(const Vector3& p) const {
    return (ClosestPoint(p) - p).sqrMagnitude();
}

// distance is written only on a hit, in multiples of the length of ray.direction.
bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    // Slabs: the ray is inside the box between the latest entry and the
    // earliest exit over the three axes.
    float entry = -Mathf::Infinity;
    float exit = Mathf::Infinity;
    Vector3 lo = min(), hi = max();
    for (int axis = 0; axis < 3; ++axis) {
        float origin = ray.origin[axis];
        float direction = ray.direction[axis];
        if (std::fabs(direction) < 1e-12f) {
            // Parallel to this pair of faces: no crossing to compute, so the origin must already
            // lie between them.
            if (origin < lo[axis] || origin > hi[axis]) {
                return false;
            }
            continue;
        }
        float t1 = (lo[axis] - origin) / direction;
        float t2 = (hi[axis] - origin) / direction;
        // A negative direction meets hi before lo, so t1 and t2 are sorted here.
        entry = std::max(entry, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
    }
    if (exit < entry || exit < 0.0f) {
        return false;
    }
    // Entry is negative when the ray starts inside the box; the hit is then at 0.
    distance = std::max(entry, 0.0f);
    return true;
}

std::string Bounds::ToString() const {
    return Format("Center: {0}, Extents: {1}", center.ToString(), extents.ToString());
}

}  // namespace orv::engine
