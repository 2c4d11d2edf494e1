/*
 * Keeps an object's components and its place in the hierarchy, and passes changes of the active
 * state down the tree. An object is active in the hierarchy when its own flag is set and its
 * parent is active or, for a root, when it belongs to a scene; PropagateActive works this out from
 * the top down and tells the components. Since callbacks may change the tree while it is walked,
 * the walks that call out use copies and test each entry again. Destruction collects the whole
 * tree first, runs its callbacks in phases and then leaves the owner.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/CallGuarded.h"
#include "engine/Console.h"
#include "engine/DispatchScope.h"
#include "engine/Format.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

SceneObject* SceneObject::Create(std::string name) {
    Player* player = Player::Current();
    if (!player) {
        throw std::logic_error("SceneObject::Create: no player is running");
    }
    auto object = std::make_shared<SceneObject>();
    object->SetName(std::move(name));
    // Taken before the move empties `object`; from then on the scene's root list owns it.
    SceneObject* raw = object.get();
    player->ActiveScene().AddRoot(std::move(object));
    // Activation comes after AddRoot, so the object already has its scene when its components are
    // told.
    raw->PropagateActive(true);
    return raw;
}

// The transform is component 0 from the start, owned by the list, while _transform just points at
// it. The other methods use that pointer without a null test, and AddComponent refuses a second
// transform.
SceneObject::SceneObject() {
    auto transform = std::make_shared<Transform>();
    _transform = transform.get();
    _transform->_sceneObject = this;
    _components.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

// The scene pointer is kept on the root, so a child has to walk up to find it. The result is null
// when the root is in no scene.
Scene* SceneObject::GetScene() const {
    return _transform->Root()->GetSceneObject()->_scene;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Console::LogError(Format("SetLayer: {0} is not a layer (0..31)", layer));
        return;
    }
    _layer = layer;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active || Destroyed()) {
        return;
    }
    _activeSelf = active;
    Transform* parent = _transform->Parent();
    // A root counts as having an active parent while it is in a scene, so setting the flag on a
    // detached root does not activate it.
    bool parentActive = parent ? parent->GetSceneObject()->_activeInHierarchy : _scene != nullptr;
    PropagateActive(parentActive);
}

void SceneObject::PropagateActive(bool parentActive) {
    bool active = parentActive && _activeSelf && !Destroyed();
    // An unchanged state ends the walk here. When a parent is switched on above a child whose own
    // flag is off, the child stays inactive and its subtree is not visited.
    if (active == _activeInHierarchy) {
        return;
    }
    // Set before the callbacks, so that they, and any SetActive they make, see the new state.
    _activeInHierarchy = active;
    DispatchScope dispatch;
    // Callbacks may add, remove or destroy components and children: walk
    // copies and skip whatever left this object meanwhile.
    auto components = _components;
    for (auto& component : components) {
        if (!component->Destroyed() && component->_sceneObject == this) {
            component->RefreshActivation();
        }
    }
    auto children = _transform->_children;
    for (auto& child : children) {
        if (!child->Destroyed() && child->_transform->Parent() == _transform) {
            // Passes the member rather than the local value: a component's callback may have
            // switched this object again, and the children must follow the latest state.
            child->PropagateActive(_activeInHierarchy);
        }
    }
}

Component* SceneObject::GetComponentAt(int index) const {
    if (index < 0 || index >= ComponentCount()) {
        return nullptr;
    }
    return _components[index].get();
}

// The first match in the order of adding wins. Derived types match too, and destroyed components
// still in the list are skipped.
Component* SceneObject::GetComponent(const Type& type) const {
    for (auto& component : _components) {
        if (component->GetType().IsA(type) && !component->Destroyed()) {
            return component.get();
        }
    }
    return nullptr;
}

std::vector<Component*> SceneObject::GetComponents(const Type& type) const {
    std::vector<Component*> out;
    for (auto& component : _components) {
        if (component->GetType().IsA(type) && !component->Destroyed()) {
            out.push_back(component.get());
        }
    }
    return out;
}

Component* SceneObject::AddComponent(const Type& type) {
    if (!type.IsA(Component::StaticType())) {
        Console::LogError(Format("AddComponent: {0} is not a component type", type.Name()));
        return nullptr;
    }
    auto object = type.CreateInstance();
    if (!object) {
        Console::LogError(Format("AddComponent: {0} cannot be created", type.Name()));
        return nullptr;
    }
    return AddComponent(std::static_pointer_cast<Component>(std::move(object)));
}

// An existing component of a derived type is enough; a new one is made just when GetComponent
// finds none.
Component* SceneObject::GetOrAddComponent(const Type& type) {
    Component* existing = GetComponent(type);
    return existing ? existing : AddComponent(type);
}

// Takes shared ownership of the component, which must not be attached to an object yet. Null, a
// destroyed component or a destroyed object gives null without an error line.
Component* SceneObject::AddComponent(std::shared_ptr<Component> component) {
    if (!component || component->_sceneObject || component->Destroyed() || Destroyed()) {
        return nullptr;
    }
    if (component->IsA<Transform>()) {
        Console::LogError(Format("AddComponent: {0} already has a transform", Name()));
        return nullptr;
    }
    // Awake may destroy the component or this object; raw stays readable.
    DispatchScope dispatch;
    Component* raw = component.get();
    raw->_sceneObject = this;
    // Listed before OnAttached and activation run, so lookups made from those callbacks already
    // find it.
    _components.push_back(std::move(component));
    raw->OnAttached();
    if (_activeInHierarchy) {
        raw->RefreshActivation();
    }
    // Callers get null rather than a component that its own callbacks destroyed.
    return raw->Destroyed() ? nullptr : raw;
}

// Goes depth first, an object's own components before those of its children. Unless inactive
// objects are included, an inactive one cuts off its whole subtree. With firstOnly, `out` must be
// empty at the start, because any entry in it is taken as the match and stops the search.
void SceneObject::CollectComponentsInChildren(const Type& type, bool includeInactive,
                                              bool firstOnly, std::vector<Component*>& out) const {
    if (!includeInactive && !_activeInHierarchy) {
        return;
    }
    for (auto& component : _components) {
        if (component->GetType().IsA(type) && !component->Destroyed()) {
            out.push_back(component.get());
            if (firstOnly) {
                return;
            }
        }
    }
    for (auto& child : _transform->_children) {
        child->CollectComponentsInChildren(type, includeInactive, firstOnly, out);
        if (firstOnly && !out.empty()) {
            return;
        }
    }
}

Component* SceneObject::GetComponentInChildren(const Type& type, bool includeInactive) const {
    std::vector<Component*> found;
    CollectComponentsInChildren(type, includeInactive, true, found);
    return found.empty() ? nullptr : found.front();
}

std::vector<Component*> SceneObject::GetComponentsInChildren(const Type& type,
                                                             bool includeInactive) const {
    std::vector<Component*> found;
    CollectComponentsInChildren(type, includeInactive, false, found);
    return found;
}

// Starts with this object and goes up to the root. Active state is not considered, so a component
// on an inactive parent is found as well.
Component* SceneObject::GetComponentInParent(const Type& type) const {
    for (Transform* t = _transform; t; t = t->Parent()) {
        if (Component* component = t->GetSceneObject()->GetComponent(type)) {
            return component;
        }
    }
    return nullptr;
}

// Returns how many behaviours answered true, or 0 at once when the object is inactive. Children
// are not visited.
int SceneObject::SendMessage(std::string_view method, const std::string& argument) {
    if (!_activeInHierarchy) {
        return 0;
    }
    DispatchScope dispatch;
    auto components = _components;
    int handled = 0;
    for (auto& component : components) {
        auto* behaviour = Cast<Behaviour>(component.get());
        // Tested at each step, since an earlier handler may have destroyed or removed this
        // behaviour. One added by a handler is not in the copy and misses this message.
        if (behaviour && !behaviour->Destroyed() && behaviour->_sceneObject == this) {
            CallGuarded(*behaviour, "OnMessage", [&] {
                if (behaviour->OnMessage(method, argument)) {
                    ++handled;
                }
            });
        }
    }
    return handled;
}

// Lists each object before its children, so DestroyNow handles behaviours from the top of the tree
// down.
void SceneObject::CollectTree(std::vector<SceneObject*>& out) {
    out.push_back(this);
    for (auto& child : _transform->_children) {
        child->CollectTree(out);
    }
}

void SceneObject::DestroyNow() {
    if (Destroyed()) {
        return;
    }
    std::vector<SceneObject*> tree;
    CollectTree(tree);
    std::vector<std::shared_ptr<Behaviour>> behaviours;
    for (SceneObject* object : tree) {
        for (auto& component : object->_components) {
            if (auto* behaviour = Cast<Behaviour>(component.get());
                behaviour && !behaviour->Destroyed()) {
                // Flagged across the whole tree before any callback runs. The shared pointers keep
                // the behaviours alive through the three passes below.
                behaviour->_destroying = true;
                behaviours.push_back(std::static_pointer_cast<Behaviour>(component));
            }
        }
    }
    // Each pass covers all collected behaviours before the next begins. With behaviours A and B,
    // both have their activation refreshed, then both get NotifyDestroy, then both are torn down,
    // so A's destroy callback runs before B's teardown.
    for (auto& behaviour : behaviours) {
        behaviour->RefreshActivation();
    }
    for (auto& behaviour : behaviours) {
        behaviour->NotifyDestroy();
    }
    for (auto& behaviour : behaviours) {
        behaviour->Teardown();
    }
    // Marked after the callbacks, so that objects in the tree do not read as destroyed while those
    // run.
    for (SceneObject* object : tree) {
        object->_activeInHierarchy = false;
        object->MarkDestroyed();
        for (auto& component : object->_components) {
            component->MarkDestroyed();
        }
    }
    // Must stay last: the owner may hold the last reference, and dropping the returned pointer
    // would then free this object.
    DetachFromOwner();
}

// Hands the owner's reference to the caller. A parent is tried before the scene; null means the
// object had neither, as for roots that Scene::DestroyAll has already released.
std::shared_ptr<SceneObject> SceneObject::DetachFromOwner() {
    if (Transform* parent = _transform->Parent()) {
        return parent->DetachChild(this);
    }
    if (_scene) {
        return _scene->RemoveRoot(this);
    }
    return nullptr;
}

}  // namespace orv::engine
