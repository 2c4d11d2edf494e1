/*
 * Reads and changes a scene object's local position, parent and children through its transform.
 * The coordinate setters and AddLocalPosition share EditLocalPosition, and the coordinate getters
 * share LocalPositionOf, so the null handling for positions sits in those two helpers.
 */
#include "util/SceneObjectExt.h"

namespace orv {

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {

// Changes one coordinate of the local position.
template <class Change>
void EditLocalPosition(SceneObject* object, Change change) {
    if (Transform* transform = ext::TransformOf(object)) {
        // The change works on a copy that must be written back to take effect. With (1, 2, 3),
        // setting X to 5 writes (5, 2, 3).
        Vector3 position = transform->LocalPosition();
        change(position);
        transform->SetLocalPosition(position);
    }
}

Vector3 LocalPositionOf(SceneObject* object) {
    Transform* transform = ext::TransformOf(object);
    return transform ? transform->LocalPosition() : Vector3::zero;
}

}  // namespace

void SceneObjectExt::X(SceneObject* object, float value) {
    EditLocalPosition(object, [value](Vector3& p) { p.x = value; });
}

void SceneObjectExt::Y(SceneObject* object, float value) {
    EditLocalPosition(object, [value](Vector3& p) { p.y = value; });
}

void SceneObjectExt::Z(SceneObject* object, float value) {
    EditLocalPosition(object, [value](Vector3& p) { p.z = value; });
}

float SceneObjectExt::X(SceneObject* object) {
    return LocalPositionOf(object).x;
}

float SceneObjectExt::Y(SceneObject* object) {
    return LocalPositionOf(object).y;
}

float SceneObjectExt::Z(SceneObject* object) {
    return LocalPositionOf(object).z;
}

void SceneObjectExt::AddLocalPosition(SceneObject* object, float x, float y, float z) {
    // Capturing by reference is fine because the lambda runs before this call returns.
    EditLocalPosition(object, [&](Vector3& p) { p = p + Vector3(x, y, z); });
}

void SceneObjectExt::SetParent(SceneObject* object, SceneObject* parent) {
    if (Transform* transform = ext::TransformOf(object)) {
        // A null parent becomes a null transform here and detaches the object; a null object never
        // gets this far.
        transform->SetParent(ext::TransformOf(parent), true);
    }
}

SceneObject* SceneObjectExt::GetChild(SceneObject* object, int i) {
    Transform* transform = ext::TransformOf(object);
    Transform* child = transform ? transform->GetChild(i) : nullptr;
    return child ? child->GetSceneObject() : nullptr;
}

}  // namespace orv
