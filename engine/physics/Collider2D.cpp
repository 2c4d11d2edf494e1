/*
 * Keeps the class-wide list of 2D colliders and tests boxes and circles against a disc in world
 * space. Attaching adds a collider and destruction erases it without disturbing the order of the
 * rest, on which the first match of a query depends.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

Collider2D::~Collider2D() {
    std::erase(_all, this);
}

void Collider2D::OnAttached() {
    if (std::find(_all.begin(), _all.end(), this) == _all.end()) {
        _all.push_back(this);
    }
}

bool Collider2D::Queryable() const {
    SceneObject* object = GetSceneObject();
    return _enabled && object != nullptr && object->ActiveInHierarchy() && !Destroyed();
}

bool BoxCollider2D::OverlapsCircle(const Vector2& point, float radius) const {
    const Transform* transform = GetTransform();
    const Vector3 scale = transform->LossyScale();
    const Vector3 centre = transform->TransformPoint(Vector3(offset.x, offset.y, 0.0f));
    const float angle = transform->EulerAngles().z * Mathf::Deg2Rad;
    // The circle's centre in the box's frame (unrotated, unscaled sizes).
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    // Turns the offset back by the box's angle: at 90 degrees c is 0 and s is 1, so (0, 2) becomes
    // (2, 0).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float lx = c * dx + s * dy;
    const float ly = -s * dx + c * dy;
    // A mirrored scale is negative; without abs the clamp bounds below would be reversed, which
    // std::clamp does not allow.
    const float hx = std::abs(size.x * scale.x) * 0.5f;
    const float hy = std::abs(size.y * scale.y) * 0.5f;
    // What is left after clamping is the gap to the box's nearest point, zero inside. Half sizes
    // of 1 and a centre at (4, 5) leave (3, 4), touched from radius 5 on.
    const float ex = lx - std::clamp(lx, -hx, hx);
    const float ey = ly - std::clamp(ly, -hy, hy);
    return ex * ex + ey * ey <= radius * radius;
}

bool CircleCollider2D::OverlapsCircle(const Vector2& point, float otherRadius) const {
    const Transform* transform = GetTransform();
    const Vector3 scale = transform->LossyScale();
    const Vector3 centre = transform->TransformPoint(Vector3(offset.x, offset.y, 0.0f));
    // The shape stays round under uneven scale by taking the larger axis: radius 0.5 at scale (2,
    // -3) counts as 1.5.
    const float r = radius * std::max(std::abs(scale.x), std::abs(scale.y)) + otherRadius;
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    return dx * dx + dy * dy <= r * r;
}

}  // namespace orv::engine
