#pragma once
// A box collider: an axis-aligned box of the object's local space (centre
// and size in local units), turned and scaled with the transform.

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace orv::engine {

class BoxCollider final : public Collider {
    ORV_TYPE(BoxCollider, Collider)
public:
    Vector3 center;
    Vector3 size = Vector3::one;

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace orv::engine
