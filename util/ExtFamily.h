#pragma once
// The operations that SceneObjectExt, TransformExt and ComponentExt share,
// written once over the target's transform. A null target (or a component
// that is on no object) gives null and changes nothing. Main thread only.

#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv {

namespace ext {

using engine::Component;
using engine::SceneObject;
using engine::Transform;
using engine::Type;

inline Transform* TransformOf(Transform* target) {
    return target;
}
inline Transform* TransformOf(SceneObject* target) {
    return target ? target->GetTransform() : nullptr;
}
inline Transform* TransformOf(Component* target) {
    return target ? target->GetTransform() : nullptr;
}

// The operations over a transform (null allowed).
Transform* NodeByName(Transform* transform, std::string_view name);
Component* ComponentByName(Transform* transform, std::string_view name, const Type& type);
// Null for an unknown type name.
Component* ComponentByName(Transform* transform, std::string_view name, std::string_view typeName);
std::vector<Component*> ComponentsOf(Transform* transform, const Type& type);
Component* AttachComponent(Transform* transform, const Type& type);
// Destroys (at the end of the frame) the first component of the type.
void RemoveComponent(Transform* transform, const Type& type);
void SetLocalPosition(Transform* transform, float x, float y, float z);
void SetWorldPosition(Transform* transform, float x, float y, float z);
void SetLocalScale(Transform* transform, float x, float y, float z);

}  // namespace ext

// The family itself, for one kind of target.
template <class Target>
class ExtFamily {
public:
    // The transform found below the target's by a child name or a path of
    // names ("a/b"); null when absent.
    static engine::Transform* NodeByName(Target* target, std::string_view name) {
        return ext::NodeByName(ext::TransformOf(target), name);
    }
    // The component of the type on the node NodeByName finds.
    static engine::Component* ComponentByName(Target* target, std::string_view name,
                                              const engine::Type& type) {
        return ext::ComponentByName(ext::TransformOf(target), name, type);
    }
    static engine::Component* ComponentByName(Target* target, std::string_view name,
                                              std::string_view typeName) {
        return ext::ComponentByName(ext::TransformOf(target), name, typeName);
    }
    template <class T>
    static T* ComponentByName(Target* target, std::string_view name) {
        return static_cast<T*>(ComponentByName(target, name, T::StaticType()));
    }
    // Every component of the type on the target's own object (no name is
    // taken, whatever the operation's name says).
    static std::vector<engine::Component*> ComponentsByName(Target* target,
                                                            const engine::Type& type) {
        return ext::ComponentsOf(ext::TransformOf(target), type);
    }
    // The object's component of the type, added when it has none.
    static engine::Component* AttachComponent(Target* target, const engine::Type& type) {
        return ext::AttachComponent(ext::TransformOf(target), type);
    }
    template <class T>
    static T* AttachComponent(Target* target) {
        return static_cast<T*>(AttachComponent(target, T::StaticType()));
    }
    // Destroys the object's component of the type, if it has one.
    static void RemoveComponent(Target* target, const engine::Type& type) {
        ext::RemoveComponent(ext::TransformOf(target), type);
    }
    template <class T>
    static void RemoveComponent(Target* target) {
        RemoveComponent(target, T::StaticType());
    }
    static void SetLocalPosition(Target* target, float x, float y, float z) {
        ext::SetLocalPosition(ext::TransformOf(target), x, y, z);
    }
    static void SetWorldPosition(Target* target, float x, float y, float z) {
        ext::SetWorldPosition(ext::TransformOf(target), x, y, z);
    }
    static void SetLocalScale(Target* target, float x, float y, float z) {
        ext::SetLocalScale(ext::TransformOf(target), x, y, z);
    }
};

}  // namespace orv
