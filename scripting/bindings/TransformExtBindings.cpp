/*
 * Exposes the TransformExt helpers to scripts as functions of a static class, with the transform
 * passed as an argument. A shared template adds its functions first, then the chain adds the ones
 * listed here. Component types arrive as engine::Type pointers, which the lambdas turn into the
 * references that the C++ helpers are called with.
 */
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/ExtFamilyBindings.h"
#include "util/TransformExt.h"

namespace orv {

using engine::Quaternion;
using engine::Transform;

// A type argument must not be null, since the lambdas that take one dereference it before the
// helper runs.
void BindTransformExt(bind::Registry& registry) {
    using Type = const engine::Type*;
    // Kept in a variable because both the template and the chain below add to this one class.
    auto cls = registry.StaticClass("TransformExt", "Convenience operations on a transform.");
    BindExtFamily<TransformExt, Transform>(cls);
    cls.Static(
           "AddComponent",
           [](Transform* t, Type type) { return TransformExt::AddComponent(t, *type); },
           "Adds a component of a type to its object.")
        .Static(
            "GetComponent",
            [](Transform* t, Type type) { return TransformExt::GetComponent(t, *type); },
            "Its object's component of a type, or nil.")
        .Static("SetActive", &TransformExt::SetActive, "Activates or deactivates its object.")
        .Static(
            "SetLocalPosition",
            [](Transform* t, const engine::Vector3& p) { TransformExt::SetLocalPosition(t, p); },
            "Sets the local position from a vector.")
        .Static(
            "SetLocalRotation",
            [](Transform* t, float x, float y, float z) {
                // Two entries share this script name, so the arguments decide: three numbers land
                // here, a quaternion in the next one.
                TransformExt::SetLocalRotation(t, x, y, z);
            },
            "Sets the local rotation from angles in degrees.")
        .Static(
            "SetLocalRotation",
            [](Transform* t, const Quaternion& q) { TransformExt::SetLocalRotation(t, q); },
            "Sets the local rotation.")
        .Static("SetRotation", &TransformExt::SetRotation, "Sets the world rotation.")
        .Static(
            "GetRootComponentsInChildren",
            [](Transform* t, Type type) {
                std::vector<engine::Component*> results;
                // The helper fills a vector handed to it; the local one turns that into a return
                // value, which stays empty if nothing is added.
                TransformExt::GetRootComponentsInChildren(t, results, *type);
                return results;
            },
            "The topmost components of a type in each branch from it down, depth first.")
        .Static("LookAt", &TransformExt::LookAt,
                "Turns it to look along a direction, with the world's up as up.");
}

}  // namespace orv
