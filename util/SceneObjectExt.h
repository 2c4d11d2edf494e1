#pragma once
// Convenience operations on a scene object, for the framework and the
// scripts. A null object gives null (or 0) and changes nothing. Main thread
// only.

#include "util/TransformExt.h"

namespace orv {

class SceneObjectExt : public ExtFamily<engine::SceneObject> {
public:
    using ExtFamily::SetLocalPosition;

    static void SetLocalPosition(engine::SceneObject* object, const engine::Vector3& position) {
        TransformExt::SetLocalPosition(ext::TransformOf(object), position);
    }
    static void SetLocalRotation(engine::SceneObject* object, float x, float y, float z) {
        TransformExt::SetLocalRotation(ext::TransformOf(object), x, y, z);
    }
    static void SetLocalRotation(engine::SceneObject* object, const engine::Quaternion& q) {
        TransformExt::SetLocalRotation(ext::TransformOf(object), q);
    }
    static void SetRotation(engine::SceneObject* object, const engine::Quaternion& q) {
        TransformExt::SetRotation(ext::TransformOf(object), q);
    }

    // One coordinate of the local position: set, keeping the other two, or read.
    static void X(engine::SceneObject* object, float value);
    static void Y(engine::SceneObject* object, float value);
    static void Z(engine::SceneObject* object, float value);
    static float X(engine::SceneObject* object);
    static float Y(engine::SceneObject* object);
    static float Z(engine::SceneObject* object);
    static void AddLocalPosition(engine::SceneObject* object, float x, float y, float z);

    // Makes parent's transform the parent (null: a root), keeping the world
    // placement.
    static void SetParent(engine::SceneObject* object, engine::SceneObject* parent);
    // The object of child number i (from 0), or null.
    static engine::SceneObject* GetChild(engine::SceneObject* object, int i);
};

}  // namespace orv
