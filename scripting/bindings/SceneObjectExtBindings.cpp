/*
 * Offers scene object shortcuts to scripts as static functions that take the object as their first
 * argument. The entries shared with other types come from BindExtFamily, and those particular to
 * SceneObject are added to the same class afterwards. Several script names carry two entries, told
 * apart by their arguments.
 */
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/ExtFamilyBindings.h"
#include "util/SceneObjectExt.h"

namespace orv {

using engine::Quaternion;
using engine::SceneObject;

void BindSceneObjectExt(bind::Registry& registry) {
    using Ext = SceneObjectExt;
    // The class builder is kept in a variable because two steps add to it: the shared family
    // first, then the chain below.
    auto cls = registry.StaticClass("SceneObjectExt", "Convenience operations on a scene object.");
    BindExtFamily<Ext, SceneObject>(cls);
    // Each lambda fixes one signature for its entry. X with the object alone reads the coordinate,
    // while X with the object and 3 sets it to 3; SetLocalRotation likewise takes either three
    // angles or one quaternion.
    cls.Static(
           "SetLocalPosition",
           [](SceneObject* o, const engine::Vector3& p) { Ext::SetLocalPosition(o, p); },
           "Sets the local position from a vector.")
        .Static(
            "SetLocalRotation",
            [](SceneObject* o, float x, float y, float z) { Ext::SetLocalRotation(o, x, y, z); },
            "Sets the local rotation from angles in degrees.")
        .Static(
            "SetLocalRotation",
            [](SceneObject* o, const Quaternion& q) { Ext::SetLocalRotation(o, q); },
            "Sets the local rotation.")
        .Static("SetRotation", &Ext::SetRotation, "Sets the world rotation.")
        .Static(
            "X", [](SceneObject* o) { return Ext::X(o); }, "The x of the local position.")
        .Static(
            "X", [](SceneObject* o, float v) { Ext::X(o, v); }, "Sets the x of the local position.")
        .Static(
            "Y", [](SceneObject* o) { return Ext::Y(o); }, "The y of the local position.")
        .Static(
            "Y", [](SceneObject* o, float v) { Ext::Y(o, v); }, "Sets the y of the local position.")
        .Static(
            "Z", [](SceneObject* o) { return Ext::Z(o); }, "The z of the local position.")
        .Static(
            "Z", [](SceneObject* o, float v) { Ext::Z(o, v); }, "Sets the z of the local position.")
        .Static("AddLocalPosition", &Ext::AddLocalPosition, "Adds to the local position.")
        .Static("SetParent", &Ext::SetParent,
                "Puts it under a parent object (nil: the root), keeping its world placement.")
        .Static("GetChild", &Ext::GetChild, "The object of child number i from 0, or nil.");
}

}  // namespace orv
