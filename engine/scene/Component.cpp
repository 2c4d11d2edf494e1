/*
 * Forwards a component's name, tag and lookups to the scene object that holds it, with fallbacks
 * while it is attached to none, and detaches it on destruction.
 */
#include "engine/scene/Component.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace orv::engine {

Transform* Component::GetTransform() const {
    return _sceneObject ? _sceneObject->GetTransform() : nullptr;
}

const std::string& Component::Name() const {
    return _sceneObject ? _sceneObject->Name() : Object::Name();
}

void Component::SetName(std::string name) {
    if (_sceneObject) {
        _sceneObject->SetName(std::move(name));
    } else {
        Object::SetName(std::move(name));
    }
}

const std::string& Component::Tag() const {
    // Static, because the method returns a reference that must outlive the call.
    static const std::string untagged = SceneObject::kUntagged;
    return _sceneObject ? _sceneObject->Tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const {
    return Tag() == tag;
}

Component* Component::GetComponent(const Type& type) const {
    return _sceneObject ? _sceneObject->GetComponent(type) : nullptr;
}

void Component::DestroyNow() {
    MarkDestroyed();
    SceneObject* owner = std::exchange(_sceneObject, nullptr);
    if (!owner) {
        return;
    }
    auto& components = owner->_components;
    auto it = std::find_if(components.begin(), components.end(),
                           [this](const std::shared_ptr<Component>& c) { return c.get() == this; });
    if (it == components.end()) {
        return;
    }
    // This drops the owner's shared pointer, possibly the last one, so no member may be used after
    // it.
    components.erase(it);
}

}  // namespace orv::engine
