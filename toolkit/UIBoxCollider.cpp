/*
 * Tests points against a rectangle in the object's local space and keeps the enabled colliders in
 * one shared list.
 */
#include "toolkit/UIBoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Transform.h"

namespace orv::toolkit {
namespace {
std::vector<UIBoxCollider*>& Colliders() {
    static std::vector<UIBoxCollider*> colliders;
    return colliders;
}
}  // namespace

bool UIBoxCollider::Contains(const engine::Vector3& worldPoint) const {
    // Local z is ignored, so the caller passes a point already on the plane. With centre 0 and
    // width 100, x from -50 to 50 hits.
    const engine::Vector3 local = GetTransform()->InverseTransformPoint(worldPoint);
    return std::abs(local.x - center.x) <= size.x * 0.5f &&
           std::abs(local.y - center.y) <= size.y * 0.5f;
}

const std::vector<UIBoxCollider*>& UIBoxCollider::list() {
    return Colliders();
}
void UIBoxCollider::OnEnable() {
    Colliders().push_back(this);
}
void UIBoxCollider::OnDisable() {
    std::erase(Colliders(), this);
}

}  // namespace orv::toolkit
