// Bindings of the engine's object model share one rule: generic operations
// take the component type as a class table (SceneObject:GetComponent(LuaLooper))
// or a type name.

#include <string>

#include "engine/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"

namespace orv {

using engine::Object;
using engine::Transform;

namespace {

// Copies made by scripts count in the leak report while they live.
engine::Object* ScriptMade(engine::Object* copy) {
    if (auto* component = dynamic_cast<engine::Component*>(copy)) {
        if (auto* owner = component->GetSceneObject()) {
            owner->MarkScriptMade();
        }
    } else if (copy) {
        copy->MarkScriptMade();
    }
    return copy;
}

}  // namespace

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
            "Instantiate", [](Object* o) { return ScriptMade(Object::Instantiate(o)); },
            "A deep copy of a scene object or of a component's object.")
        .Static(
            "Instantiate",
            [](Object* o, Transform* parent) { return ScriptMade(Object::Instantiate(o, parent)); },
            "A copy under a parent.")
        .Static(
            "DontDestroyOnLoad", [](Object* o) { Object::DontDestroyOnLoad(o); },
            "Keeps the object across scene loads.")
        .Static(
            "IsNull", [](Object* o) { return o == nullptr; },
            "True for nil and for destroyed objects.");
}

}  // namespace orv
