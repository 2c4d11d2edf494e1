/*
 * Applies component, rotation and position operations to a transform after a null check, going
 * through its scene object to add components or switch it active. Overloads taking a type name or
 * Euler angles convert their argument first and hand over to the overload that does the work.
 */
#include "util/TransformExt.h"

namespace orv {

using engine::Component;
using engine::Quaternion;
using engine::Transform;
using engine::Type;
using engine::Vector3;

Component* TransformExt::AddComponent(Transform* transform, const Type& type) {
    return transform ? transform->GetSceneObject()->AddComponent(type) : nullptr;
}

Component* TransformExt::GetComponent(Transform* transform, const Type& type) {
    return transform ? transform->GetComponent(type) : nullptr;
}

Component* TransformExt::GetComponent(Transform* transform, std::string_view typeName) {
    const Type* type = Type::Find(typeName);
    return type ? GetComponent(transform, *type) : nullptr;
}

void TransformExt::SetActive(Transform* transform, bool active) {
    if (transform) {
        transform->GetSceneObject()->SetActive(active);
    }
}

void TransformExt::SetLocalPosition(Transform* transform, const Vector3& position) {
    if (transform) {
        transform->SetLocalPosition(position);
    }
}

void TransformExt::SetLocalRotation(Transform* transform, float x, float y, float z) {
    // The null check is left to the quaternion overload.
    SetLocalRotation(transform, Quaternion::Euler(x, y, z));
}

void TransformExt::SetLocalRotation(Transform* transform, const Quaternion& q) {
    if (transform) {
        transform->SetLocalRotation(q);
    }
}

void TransformExt::SetRotation(Transform* transform, const Quaternion& q) {
    if (transform) {
        transform->SetRotation(q);
    }
}

void TransformExt::GetRootComponentsInChildren(Transform* transform,
                                               std::vector<Component*>& results, const Type& type) {
    if (!transform) {
        return;
    }
    if (Component* found = transform->GetComponent(type)) {
        // Results are appended, so entries already in the vector stay. If A has children B and C,
        // and B and its child D both carry the type but A and C do not, only B is added.
        results.push_back(found);
        return;
    }
    for (int i = 0; i < transform->ChildCount(); ++i) {
        GetRootComponentsInChildren(transform->GetChild(i), results, type);
    }
}

void TransformExt::LookAt(Transform* transform, float x, float y, float z) {
    if (transform) {
        // The coordinates are a direction, not a point to face: the transform's own position is
        // not subtracted, and the result is set as local rotation, relative to the parent.
        transform->SetLocalRotation(Quaternion::LookRotation({x, y, z}, Vector3::up));
    }
}

}  // namespace orv
