/*
 * Keeps a scene's list of root objects, which owns them through shared pointers, together with the
 * pointer each root holds back to its scene. Adding and removing a root change both sides at once,
 * and a child object reaches its scene through its root. Tearing down runs in two steps:
 * DestroyAll empties the list, then MarkUnloaded ends the scene itself.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/DispatchScope.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootSceneObjects() const {
    std::vector<SceneObject*> roots;
    roots.reserve(_roots.size());
    for (auto& root : _roots) {
        roots.push_back(root.get());
    }
    return roots;
}

void Scene::AddRoot(std::shared_ptr<SceneObject> object) {
    object->_scene = this;
    object->GetTransform()->_parent = nullptr;
    _roots.push_back(std::move(object));
}

// Ownership passes to the caller: dropping the result may free the object. Null when the object is
// not a root here.
std::shared_ptr<SceneObject> Scene::RemoveRoot(SceneObject* object) {
    auto it =
        std::find_if(_roots.begin(), _roots.end(),
                     [object](const std::shared_ptr<SceneObject>& r) { return r.get() == object; });
    if (it == _roots.end()) {
        return nullptr;
    }
    std::shared_ptr<SceneObject> owned = std::move(*it);
    _roots.erase(it);
    owned->_scene = nullptr;
    return owned;
}

void Scene::DestroyAll() {
    // The roots leave the scene first, so that destroying each one does not
    // search the list. OnDestroy may add roots; those go too, within reason.
    for (int round = 0; round < 16 && !_roots.empty(); ++round) {
        auto roots = std::move(_roots);
        _roots.clear();
        for (auto& root : roots) {
            root->_scene = nullptr;
        }
        // The local list still owns the roots, and DetachFromOwner finds neither a parent nor a
        // scene to leave.
        for (auto& root : roots) {
            Object::DestroyImmediate(root.get());
        }
    }
    _roots.clear();
}

void Scene::MarkUnloaded() {
    DispatchScope::Park(*this);
    MarkDestroyed();
}

}  // namespace orv::engine
