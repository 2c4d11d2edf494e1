/*
 * Carries out the shared operations on a transform that the ExtFamily template has already
 * obtained from its target. The null check sits here, so the template's wrappers pass their
 * transform on unchecked. Lookups by name go through NodeByName first, then ask the found node for
 * the component.
 */
#include "util/ExtFamily.h"

namespace orv::ext {

Transform* NodeByName(Transform* transform, std::string_view name) {
    return transform ? transform->Find(name) : nullptr;
}

Component* ComponentByName(Transform* transform, std::string_view name, const Type& type) {
    Transform* node = NodeByName(transform, name);
    return node ? node->GetComponent(type) : nullptr;
}

Component* ComponentByName(Transform* transform, std::string_view name, std::string_view typeName) {
    const Type* type = Type::Find(typeName);
    // The name is resolved to a type before any node is searched; an unknown one ends the lookup
    // here.
    return type ? ComponentByName(transform, name, *type) : nullptr;
}

std::vector<Component*> ComponentsOf(Transform* transform, const Type& type) {
    return transform ? transform->GetSceneObject()->GetComponents(type) : std::vector<Component*>{};
}

Component* AttachComponent(Transform* transform, const Type& type) {
    // Reuses a component of the type that is already there, unlike TransformExt::AddComponent,
    // which asks for a new one without looking.
    return transform ? transform->GetSceneObject()->GetOrAddComponent(type) : nullptr;
}

void RemoveComponent(Transform* transform, const Type& type) {
    if (transform) {
        engine::Object::Destroy(transform->GetComponent(type));
    }
}

void SetLocalPosition(Transform* transform, float x, float y, float z) {
    if (transform) {
        transform->SetLocalPosition({x, y, z});
    }
}

void SetWorldPosition(Transform* transform, float x, float y, float z) {
    if (transform) {
        transform->SetPosition({x, y, z});
    }
}

void SetLocalScale(Transform* transform, float x, float y, float z) {
    if (transform) {
        transform->SetLocalScale({x, y, z});
    }
}

}  // namespace orv::ext
