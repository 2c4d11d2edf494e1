#pragma once
// Convenience operations on a transform, for the framework and the scripts.
// A null transform gives null and changes nothing. Main thread only.

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "util/ExtFamily.h"

namespace orv {

class TransformExt : public ExtFamily<engine::Transform> {
public:
    using ExtFamily::SetLocalPosition;

    static engine::Component* AddComponent(engine::Transform* transform, const engine::Type& type);
    template <class T>
    static T* AddComponent(engine::Transform* transform) {
        return static_cast<T*>(AddComponent(transform, T::StaticType()));
    }
    // The object's component of the type (or type name), or null.
    static engine::Component* GetComponent(engine::Transform* transform, const engine::Type& type);
    static engine::Component* GetComponent(engine::Transform* transform, std::string_view typeName);
    template <class T>
    static T* GetComponent(engine::Transform* transform) {
        return static_cast<T*>(GetComponent(transform, T::StaticType()));
    }
    static void SetActive(engine::Transform* transform, bool active);
    static void SetLocalPosition(engine::Transform* transform, const engine::Vector3& position);
    // From Euler angles in degrees.
    static void SetLocalRotation(engine::Transform* transform, float x, float y, float z);
    static void SetLocalRotation(engine::Transform* transform, const engine::Quaternion& q);
    // The world rotation.
    static void SetRotation(engine::Transform* transform, const engine::Quaternion& q);
    // Adds to results, for each branch below and including the transform,
    // the topmost components of the type, depth first: a component found on
    // an object stops the search below that object.
    static void GetRootComponentsInChildren(engine::Transform* transform,
                                            std::vector<engine::Component*>& results,
                                            const engine::Type& type);
    template <class T>
    static void GetRootComponentsInChildren(engine::Transform* transform,
                                            std::vector<T*>& results) {
        std::vector<engine::Component*> found;
        GetRootComponentsInChildren(transform, found, T::StaticType());
        for (engine::Component* component : found) {
            results.push_back(static_cast<T*>(component));
        }
    }
    // Sets the local rotation to look along the direction (x, y, z), with
    // the world's up as up; a zero direction gives no rotation.
    static void LookAt(engine::Transform* transform, float x, float y, float z);
};

}  // namespace orv
