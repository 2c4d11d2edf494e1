/*
 * Makes scene objects usable from scripts: their tag, layer and active state, the components on
 * them, and ways to create or find them. The component calls take an engine Type by pointer and
 * dereference it at once, so they need a non-null type. Optional arguments arrive as
 * std::optional, and the lambdas fill in the defaults before calling the engine. The static
 * entries need no object to start from.
 */
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::Component;
using engine::SceneObject;
using engine::Transform;
using engine::Type;

void BindSceneObject(bind::Registry& registry) {
    // Members whose signature already suits scripts are bound by address. The others get a lambda
    // that adapts the arguments, for instance turning a Type pointer into the reference that the
    // engine call takes.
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
                // A missing flag counts as false, so a script must pass true to have inactive
                // objects included.
                return o.GetComponentInChildren(*type, includeInactive.value_or(false));
            },
            "A component of a type on it or below it.")
        .Static(
            "New",
            [](std::optional<std::string> name) {
                // The default name applies only when the optional is empty; an empty string is a
                // value and is passed on as it is.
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

}  // namespace orv
