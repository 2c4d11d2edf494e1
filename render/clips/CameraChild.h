#pragma once
// The component of the clip sequences' camera: on the child named "Camera"
// of the sequence's root (null when either is missing).

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "util/ExtFamily.h"

namespace orv::render {

template <class T>
T* CameraChildComponent(engine::SceneObject* root) {
    engine::Transform* child = root ? ext::NodeByName(root->GetTransform(), "Camera") : nullptr;
    return child ? child->GetSceneObject()->GetComponent<T>() : nullptr;
}

}  // namespace orv::render
