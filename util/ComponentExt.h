#pragma once
// Convenience operations on a component's object, for the framework and the
// scripts. A null component, or one on no object, gives null and changes
// nothing. Main thread only.

#include "util/TransformExt.h"

namespace orv {

class ComponentExt : public ExtFamily<engine::Component> {
public:
    static engine::Component* AddComponent(engine::Component* component, const engine::Type& type) {
        return TransformExt::AddComponent(ext::TransformOf(component), type);
    }
    template <class T>
    static T* AddComponent(engine::Component* component) {
        return static_cast<T*>(AddComponent(component, T::StaticType()));
    }
    static engine::Component* GetComponent(engine::Component* component, const engine::Type& type) {
        return TransformExt::GetComponent(ext::TransformOf(component), type);
    }
    static engine::Component* GetComponent(engine::Component* component,
                                           std::string_view typeName) {
        return TransformExt::GetComponent(ext::TransformOf(component), typeName);
    }
    template <class T>
    static T* GetComponent(engine::Component* component) {
        return static_cast<T*>(GetComponent(component, T::StaticType()));
    }
    static void SetActive(engine::Component* component, bool active) {
        TransformExt::SetActive(ext::TransformOf(component), active);
    }
};

}  // namespace orv
