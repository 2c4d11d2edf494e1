#pragma once
// An object of the scene: a name, a tag, a layer (0..31), an active flag, its
// Transform (always the first component) and further components. Root objects
// are owned by their scene, children by their parent's transform, components
// by their object. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/scene/Component.h"

namespace orv::engine {

class Scene;
class Transform;

class SceneObject final : public Object {
    ORV_TYPE(SceneObject, Object)
public:
    static constexpr const char* kUntagged = "Untagged";

    // A new active root object of the running player's active scene, with its
    // transform. Throws std::logic_error when no player exists.
    static SceneObject* Create(std::string name = "New Object");

    // Use Create for objects of the scene. An object made with make_shared
    // belongs to no scene: it stays inactive in the hierarchy and runs no
    // callbacks, and serves as a template (an asset) that Instantiate copies
    // into the scene; its holder owns it.
    SceneObject();
    SceneObject(const SceneObject&) = delete;
    ~SceneObject() override;

    Transform* GetTransform() const { return _transform; }
    // The scene of the object's root.
    Scene* GetScene() const;

    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    // Layers outside 0..31 are refused with a console error.
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    // Components in the order they were added; the transform is number 0.
    int ComponentCount() const { return static_cast<int>(_components.size()); }
    Component* GetComponentAt(int index) const;

    Component* GetComponent(const Type& type) const;
    std::vector<Component*> GetComponents(const Type& type) const;
    // A new component of a creatable type (not a second transform); null with
    // a console error otherwise. Awake and OnEnable run before it returns when
    // the object is active.
    Component* AddComponent(const Type& type);
    Component* GetOrAddComponent(const Type& type);
    // This object and its descendants, depth first; objects inactive in the
    // hierarchy are skipped unless includeInactive.
    Component* GetComponentInChildren(const Type& type, bool includeInactive = false) const;
    std::vector<Component*> GetComponentsInChildren(const Type& type,
                                                    bool includeInactive = false) const;
    // This object and its ancestors, nearest first.
    Component* GetComponentInParent(const Type& type) const;

    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(GetComponent(T::StaticType()));
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        return Downcast<T>(GetComponents(T::StaticType()));
    }
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(MakeObject<T>()));
    }
    template <class T>
    T* GetOrAddComponent() {
        T* existing = GetComponent<T>();
        return existing ? existing : AddComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return Downcast<T>(GetComponentsInChildren(T::StaticType(), includeInactive));
    }
    template <class T>
    T* GetComponentInParent() const {
        return static_cast<T*>(GetComponentInParent(T::StaticType()));
    }
    // Attaches a component made by the caller (for components that need
    // constructor arguments). Null when it already belongs to an object.
    Component* AddComponent(std::shared_ptr<Component> component);

    // Calls OnMessage(method, argument) on every behaviour of the object, in
    // order; returns how many handled it. An inactive object receives nothing.
    int SendMessage(std::string_view method, const std::string& argument = {});

    // Searches the running player's scenes (the active one, then the kept
    // objects). Only objects active in the hierarchy are found. A name with
    // "/" is a path of names from a root ("a/b" or "/a/b").
    static SceneObject* Find(std::string_view nameOrPath);
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindSceneObjectsWithTag(std::string_view tag);

protected:
    void DestroyNow() override;

private:
    friend class Object;
    friend class Component;
    friend class Transform;
    friend class Scene;
    friend class Player;

    template <class T>
    static std::vector<T*> Downcast(const std::vector<Component*>& components) {
        std::vector<T*> out;
        out.reserve(components.size());
        for (Component* c : components) {
            out.push_back(static_cast<T*>(c));
        }
        return out;
    }

    // Re-evaluates activeInHierarchy below a parent whose state is given, and
    // runs the callbacks of every change, parent first.
    void PropagateActive(bool parentActive);
    // Destruction: every behaviour of the tree gets OnDisable, then OnDestroy;
    // then the tree is marked destroyed.
    void CollectTree(std::vector<SceneObject*>& out);
    void MarkTreeDestroyed();
    // Removes the object from its parent or scene; returns the owning pointer.
    std::shared_ptr<SceneObject> DetachFromOwner();
    static std::shared_ptr<SceneObject> CopyTree(const SceneObject& original, CloneMap& map,
                                                 std::vector<Component*>& copies);
    void CollectComponentsInChildren(const Type& type, bool includeInactive, bool firstOnly,
                                     std::vector<Component*>& out) const;

    std::vector<std::shared_ptr<Component>> _components;
    Transform* _transform = nullptr;
    // Set on root objects only.
    Scene* _scene = nullptr;
    std::string _tag = kUntagged;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
};

}  // namespace orv::engine
