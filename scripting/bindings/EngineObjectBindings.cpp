// Bindings of the engine's object model: Object, Component, SceneObject and
// Transform. Generic operations take the component type as a class table
// (SceneObject:GetComponent(LuaLooper)) or a type name.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::Component;
using engine::Object;
using engine::SceneObject;
using engine::Transform;
using engine::Type;

// The static operations go through lambdas, so scripts get exactly the parameters written here,
// whatever defaults the C++ functions have. Instantiate is registered twice under one name; the
// entries differ by the parent argument, so Instantiate(o) and Instantiate(o, parent) reach
// different C++ calls. IsNull only compares a pointer with null, so a destroyed object has to
// arrive as null for the answer to be true.
void BindObject(bind::Registry& registry) {
    registry.Class<Object>("Object", "Base of every engine object.")
        .Property(
            "name", [](const Object& o) { return o.Name(); },
            [](Object& o, const std::string& name) { o.SetName(name); }, "The object's name.")
        .Method("GetInstanceID", &Object::GetInstanceID, "Unique id of the object.")
        .Static(
            "Destroy", [](Object* o) { Object::Destroy(o); },
            "Destroys the object at the end of the frame.")
        .Static(
            "DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); },
            "Destroys the object now.")
        .Static(
            "Instantiate", [](Object* o) { return Object::Instantiate(o); },
            "A deep copy of a scene object or of a component's object.")
        .Static(
            "Instantiate",
            [](Object* o, Transform* parent) { return Object::Instantiate(o, parent); },
            "A copy under a parent.")
        .Static(
            "DontDestroyOnLoad", [](Object* o) { Object::DontDestroyOnLoad(o); },
            "Keeps the object across scene loads.")
        .Static(
            "IsNull", [](Object* o) { return o == nullptr; },
            "True for nil and for destroyed objects.");
}

// Owner, transform and tag have no setters here: a script changes the tag through the scene
// object's tag property and the placement through the transform's own properties.
void BindComponent(bind::Registry& registry) {
    registry.Class<Component>("Component", "A part of a scene object.")
        .ReadOnly("sceneObject", &Component::GetSceneObject, "The object it is on.")
        .ReadOnly("transform", &Component::GetTransform, "Its object's transform.")
        .ReadOnly("tag", &Component::Tag, "Its object's tag.")
        .Method("CompareTag", &Component::CompareTag, "Whether its object has the tag.")
        .Method(
            "GetComponent",
            [](const Component& c, const Type* type) { return c.GetComponent(*type); },
            "A component of a type on the same object, or nil.");
}

// The component methods share one shape: a type pointer comes in and is dereferenced for the C++
// call, so it must not be null. On a miss GetComponent yields nil, while GetOrAddComponent adds
// the component instead. The two active properties are read-only and SetActive is the way to
// change them; an object active itself under an inactive parent reads activeSelf true and
// activeInHierarchy false.
void BindSceneObject(bind::Registry& registry) {
    registry.Class<SceneObject>("SceneObject", "A node of the scene.")
        .ReadOnly("transform", &SceneObject::GetTransform, "Its transform.")
        .Property(
            "tag", &SceneObject::Tag, [](SceneObject& o, const std::string& t) { o.SetTag(t); },
            "Its tag.")
        .Property("layer", &SceneObject::Layer, &SceneObject::SetLayer, "Its layer, 0 to 31.")
        .ReadOnly("activeSelf", &SceneObject::ActiveSelf, "Whether it is active itself.")
        .ReadOnly("activeInHierarchy", &SceneObject::ActiveInHierarchy,
                  "Whether it and all its parents are active.")
        .Method("SetActive", &SceneObject::SetActive, "Activates or deactivates it.")
        .Method("CompareTag", &SceneObject::CompareTag, "Whether it has the tag.")
        .Method(
            "GetComponent",
            [](const SceneObject& o, const Type* type) { return o.GetComponent(*type); },
            "A component of a type, or nil.")
        .Method(
            "GetComponents",
            [](const SceneObject& o, const Type* type) { return o.GetComponents(*type); },
            "Every component of a type.")
        .Method(
            "AddComponent", [](SceneObject& o, const Type* type) { return o.AddComponent(*type); },
            "Adds a component of a type.")
        .Method(
            "GetOrAddComponent",
            [](SceneObject& o, const Type* type) { return o.GetOrAddComponent(*type); },
            "The component of a type, added when missing.")
        .Method(
            "GetComponentInChildren",
            [](const SceneObject& o, const Type* type, std::optional<bool> includeInactive) {
                // An omitted flag means false, so inactive objects are included only when the
                // script passes true.
                return o.GetComponentInChildren(*type, includeInactive.value_or(false));
            },
            "A component of a type on it or below it.")
        .Static(
            "New",
            [](std::optional<std::string> name) {
                // The name is optional: New() creates an object called "New Object", New("Lamp")
                // one called "Lamp".
                return SceneObject::Create(name.value_or("New Object"));
            },
            "A new object at the root of the active scene.")
        .Static(
            "Find", [](std::string_view name) { return SceneObject::Find(name); },
            "The object with a name or path, or nil.")
        .Static(
            "FindWithTag", [](std::string_view tag) { return SceneObject::FindWithTag(tag); },
            "An active object with the tag, or nil.");
}

// Placement comes in two sets: the local properties are relative to the parent, the others are in
// world space. With a parent moved to x = 10 and neither rotated nor scaled, a localPosition.x of
// 2 reads as a position.x of 12. The rotation and Euler-angle properties are two views of one
// orientation, so writing one changes what the other reads. Scale has a local property only.
void BindTransform(bind::Registry& registry) {
    // The parent setter leaves any further SetParent argument to its C++ default, whereas the
    // SetParent method below passes the flag explicitly.
    registry.Class<Transform>("Transform", "Placement of a scene object in the hierarchy.")
        .Property(
            "parent", &Transform::Parent, [](Transform& t, Transform* p) { t.SetParent(p); },
            "The parent transform, or nil.")
        .ReadOnly("childCount", &Transform::ChildCount, "Number of children.")
        .Property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition,
                  "Position relative to the parent.")
        .Property("localRotation", &Transform::LocalRotation, &Transform::SetLocalRotation,
                  "Rotation relative to the parent.")
        .Property("localScale", &Transform::LocalScale, &Transform::SetLocalScale,
                  "Scale relative to the parent.")
        .Property("localEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles,
                  "Local rotation as angles in degrees.")
        .Property("position", &Transform::Position, &Transform::SetPosition, "World position.")
        .Property("rotation", &Transform::Rotation, &Transform::SetRotation, "World rotation.")
        .Property("eulerAngles", &Transform::EulerAngles, &Transform::SetEulerAngles,
                  "World rotation as angles in degrees.")
        .ReadOnly("forward", &Transform::Forward, "World forward direction.")
        .Method("GetChild", &Transform::GetChild, "The child at an index, or nil.")
        .Method(
            "Find", [](const Transform& t, std::string_view path) { return t.Find(path); },
            "A descendant by name or path, or nil.")
        .Method(
            "SetParent",
            [](Transform& t, Transform* parent, std::optional<bool> worldPositionStays) {
                // Leaving out the flag is the same as passing true; only an explicit false reaches
                // SetParent as false.
                t.SetParent(parent, worldPositionStays.value_or(true));
            },
            "Moves it under a parent (nil: to the root).")
        .Method("TransformPoint", &Transform::TransformPoint, "A local point in world space.")
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint,
                "A world point in local space.");
}

}  // namespace orv
