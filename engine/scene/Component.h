#pragma once
// A part of a scene object. Owned by its scene object; it shares the object's
// name, tag and layer. Component classes are copied by Instantiate through
// their copy constructor; one that refers to other objects of its tree
// redirects those references to the copies in RemapReferences.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace orv::engine {

class SceneObject;
class Transform;

class Component : public Object {
    ORV_TYPE(Component, Object)
public:
    Component() = default;
    // A copy belongs to no object until it is attached.
    Component(const Component& other) : Object(other) {}

    SceneObject* GetSceneObject() const { return _sceneObject; }
    Transform* GetTransform() const;

    const std::string& Name() const override;
    void SetName(std::string name) override;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    // The same lookups as on the scene object.
    Component* GetComponent(const Type& type) const;
    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(GetComponent(T::StaticType()));
    }

protected:
    // After Instantiate copied a whole tree, before any callback of the copy.
    virtual void RemapReferences(const CloneMap& map) { (void)map; }
    // When the component joins its object, before Awake.
    virtual void OnAttached() {}
    // The object's active-in-hierarchy state may have changed (behaviours
    // run their activation callbacks here).
    virtual void RefreshActivation() {}
    void DestroyNow() override;

private:
    friend class Object;
    friend class SceneObject;
    SceneObject* _sceneObject = nullptr;
};

}  // namespace orv::engine
