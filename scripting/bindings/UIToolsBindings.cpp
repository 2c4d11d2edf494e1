/*
 * Gives scripts helpers for building UI while running, as static functions that need no instance.
 */
#include "engine/scene/SceneObject.h"
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UITools.h"

namespace orv {

void BindUITools(bind::Registry& registry) {
    using engine::SceneObject;
    using toolkit::UITools;
    // AddChild is registered twice under one name and differs by its arguments: a parent alone, or
    // a parent and the object to copy.
    registry.StaticClass("UITools", "Building UI at run time.")
        .Static(
            "AddChild", [](SceneObject* parent) { return UITools::AddChild(parent); },
            "A new empty child that joins the parent's UI.")
        .Static(
            "AddChild",
            [](SceneObject* parent, SceneObject* prefab) {
                // Naming both parameter types in the lambda selects the copying overload in C++; a
                // bare &UITools::AddChild would be ambiguous.
                return UITools::AddChild(parent, prefab);
            },
            "A copy of a template or object as a child; nil when it cannot be copied.")
        .Static("MarkParentChanged", &UITools::MarkParentChanged,
                "The widgets below an object find their panel again.")
        .Static("SetChildLayer", &UITools::SetChildLayer,
                "Sets the layer of an object and all its children.");
}

}  // namespace orv
