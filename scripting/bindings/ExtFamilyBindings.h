/*
 * Adds one shared set of static helpers to the class table passed in: node and component lookup,
 * attaching and removing components, and setting positions and scale. Ext supplies the functions
 * and Target the type of their first argument, so a change here reaches each class that
 * instantiates the template.
 */
#pragma once
// The members SceneObjectExt, TransformExt and ComponentExt share, bound
// once for each. Types are class tables or type names.

#include <string_view>

#include "engine/Type.h"
#include "scripting/bind/ClassBuilder.h"
#include "scripting/bind/EngineValues.h"
#include "util/ExtFamily.h"

namespace orv {

// Ext needs a static function for every name used below, taking a Target pointer first; a missing
// one fails to compile only once the template is instantiated.
template <class Ext, class Target>
void BindExtFamily(bind::ClassBuilder<void>& cls) {
    using Type = const engine::Type*;
    cls.Static(
           "NodeByName",
           [](Target* target, std::string_view name) { return Ext::NodeByName(target, name); },
           "The transform below it by child name or by a path of names (\"a/b\"), or nil.")
        .Static(
            "ComponentByName",
            [](Target* target, std::string_view name, Type type) {
                // With "a/b" this looks on node b below a, whereas ComponentsByName takes no name
                // and stays on the target's own object.
                return Ext::ComponentByName(target, name, *type);
            },
            "The component of a type on the node NodeByName finds, or nil.")
        .Static(
            "ComponentsByName",
            [](Target* target, Type type) { return Ext::ComponentsByName(target, *type); },
            "Every component of a type on its own object.")
        .Static(
            "AttachComponent",
            [](Target* target, Type type) { return Ext::AttachComponent(target, *type); },
            "Its object's component of a type, added first when there is none.")
        .Static(
            "RemoveComponent",
            [](Target* target, Type type) { Ext::RemoveComponent(target, *type); },
            "Destroys its object's component of a type, if there is one.")
        .Static(
            "SetLocalPosition",
            [](Target* target, float x, float y, float z) {
                Ext::SetLocalPosition(target, x, y, z);
            },
            "Sets the local position.")
        .Static("SetWorldPosition", &Ext::SetWorldPosition, "Sets the world position.")
        .Static("SetLocalScale", &Ext::SetLocalScale, "Sets the local scale.");
}

}  // namespace orv
