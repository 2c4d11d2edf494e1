/*
 * Gives scripts a component's view of its owner: scene object, transform and tag have getters but
 * no setters, so none of them can be reassigned through this class.
 */
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::Component;
using engine::Type;

void BindComponent(bind::Registry& registry) {
    // GetComponent receives its type as a pointer and passes it on by reference, so the type must
    // be resolved before the lambda runs.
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

}  // namespace orv
