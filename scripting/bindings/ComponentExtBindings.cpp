/*
 * Fills the ComponentExt table in two steps: BindExtFamily adds the members shared with the other
 * extension classes, then the chain below adds the rest.
 */
#include "scripting/bindings/Bindings.h"
#include "scripting/bindings/ExtFamilyBindings.h"
#include "util/ComponentExt.h"

namespace orv {

using engine::Component;

void BindComponentExt(bind::Registry& registry) {
    using Type = const engine::Type*;
    // The builder is kept in a variable because BindExtFamily takes it by reference and the chain
    // then continues on the same table.
    auto cls = registry.StaticClass("ComponentExt", "Convenience operations on a component.");
    BindExtFamily<ComponentExt, Component>(cls);
    cls.Static(
           "AddComponent",
           [](Component* c, Type type) { return ComponentExt::AddComponent(c, *type); },
           "Adds a component of a type to its object.")
        .Static(
            "GetComponent",
            [](Component* c, Type type) { return ComponentExt::GetComponent(c, *type); },
            "Its object's component of a type, or nil.")
        .Static("SetActive", &ComponentExt::SetActive, "Activates or deactivates its object.");
}

}  // namespace orv
