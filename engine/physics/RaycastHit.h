#pragma once
// What a ray query found: the collider, where and at which distance along
// the ray it was entered, and the surface normal there.

#include "engine/math/Vector3.h"

namespace orv::engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
};

}  // namespace orv::engine
