/*
 * Keeps the class-wide list that ray queries walk: attaching lists a collider once however often
 * it happens, destruction erases it, and Queryable filters at query time.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace orv::engine {

Collider::~Collider() {
    std::erase(_all, this);
}

void Collider::OnAttached() {
    if (std::find(_all.begin(), _all.end(), this) == _all.end()) {
        _all.push_back(this);
    }
}

bool Collider::Queryable() const {
    SceneObject* object = GetSceneObject();
    return _enabled && object != nullptr && object->ActiveInHierarchy() && !Destroyed();
}

}  // namespace orv::engine
