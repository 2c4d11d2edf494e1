#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/RaycastHit.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Transform* transform = GetTransform();
    if (transform == nullptr) {
        return false;
    }
    const Vector3 half = Vector3(std::abs(size.x), std::abs(size.y), std::abs(size.z)) * 0.5f;
    // Most boxes are missed: reject on the bounding sphere before inverting
    // the transform.
    const Matrix4x4 toWorld = transform->LocalToWorldMatrix();
    const Vector3 worldCentre = toWorld.MultiplyPoint3x4(center);
    const float stretch = std::max({toWorld.MultiplyVector(Vector3::right).magnitude(),
                                    toWorld.MultiplyVector(Vector3::up).magnitude(),
                                    toWorld.MultiplyVector(Vector3::forward).magnitude()});
    const float radius = half.magnitude() * stretch;
    const Vector3 toCentre = worldCentre - ray.origin;
    const float along = Vector3::Dot(toCentre, ray.direction);
    if (toCentre.sqrMagnitude() - along * along > radius * radius ||
        (along < 0.0f && toCentre.sqrMagnitude() > radius * radius) ||
        along - radius > maxDistance) {
        return false;
    }
    // Slab test in the box's local space: the local direction is not unit
    // length under scale, but the ray parameter t is the same in both spaces,
    // so distances come back by measuring the world hit point.
    const Matrix4x4 toLocal = toWorld.inverse();
    const Vector3 origin = toLocal.MultiplyPoint3x4(ray.origin) - center;
    const Vector3 direction = toLocal.MultiplyVector(ray.direction);

    float tEnter = 0.0f;
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = direction[axis];
        const float h = half[axis];
        if (std::abs(d) < 1e-12f) {
            if (o < -h || o > h) {
                return false;
            }
            continue;
        }
        float t0 = (-h - o) / d;
        float t1 = (h - o) / d;
        float sign = -1.0f;  // entering through the low face
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) {
            return false;
        }
    }
    const Vector3 point = ray.GetPoint(tEnter);
    const float distance = Vector3::Distance(ray.origin, point);
    if (distance > maxDistance) {
        return false;
    }
    Vector3 localNormal;
    if (enterAxis >= 0) {
        localNormal[enterAxis] = enterSign;
    } else {
        // The origin is inside: the platform reports the origin and the
        // reversed ray as the normal.
        localNormal = -direction;
    }
    hit.collider = const_cast<BoxCollider*>(this);
    hit.point = point;
    hit.distance = distance;
    hit.normal = Vector3::Normalize(toLocal.transpose().MultiplyVector(localNormal));
    return true;
}

}  // namespace orv::engine
