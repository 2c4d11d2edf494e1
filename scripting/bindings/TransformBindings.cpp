/*
 * Registers engine::Transform with the script registry, so that scripts can walk the hierarchy and
 * read or write local and world placement. Most members are handed over as member pointers.
 * Lambdas stand in where a script call has to become one particular C++ call, as with the two ways
 * of setting a parent.
 */
#include <optional>
#include <string_view>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::Transform;

void BindTransform(bind::Registry& registry) {
    // Assigning to parent calls SetParent with the parent alone and leaves the world-position
    // choice to that function's own default, whereas the SetParent method below passes the choice
    // explicitly.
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
                // A script may leave the flag out: an absent value becomes true, so SetParent(p)
                // and SetParent(p, true) end in the same call, and an explicit false is needed to
                // pass false.
                t.SetParent(parent, worldPositionStays.value_or(true));
            },
            "Moves it under a parent (nil: to the root).")
        .Method("TransformPoint", &Transform::TransformPoint, "A local point in world space.")
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint,
                "A world point in local space.");
}

}  // namespace orv
