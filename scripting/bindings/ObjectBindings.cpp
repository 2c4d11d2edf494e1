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

// Lifetime calls are static and take the object as an argument, so a script can pass nil to them;
// a method call on nil would fail in Lua before reaching C++. The name property goes through Name
// and SetName.
void BindObject(bind::Registry& registry) {
    // Instantiate is registered twice under one name, and the argument count tells the two apart:
    // the object alone, or the object and a parent Transform. IsNull only compares the pointer it
    // receives, so its answer for a destroyed object rests on the argument conversion yielding
    // nullptr. After DestroyImmediate a script must not go on using the object, while Destroy
    // leaves it until the end of the frame.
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

}  // namespace orv
