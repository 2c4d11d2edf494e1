// Finding scene objects across the running player's scenes.

#include <functional>
#include <string_view>

#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

// Depth first over the active objects of both scenes; stops when visit says so.
bool VisitActive(SceneObject* object, const std::function<bool(SceneObject*)>& visit) {
    // Activity in the hierarchy depends on the ancestors, so an inactive object ends the walk of
    // its whole subtree.
    if (!object->ActiveInHierarchy()) {
        return false;
    }
    if (visit(object)) {
        return true;
    }
    Transform* transform = object->GetTransform();
    for (int i = 0; i < transform->ChildCount(); ++i) {
        if (VisitActive(transform->GetChild(i)->GetSceneObject(), visit)) {
            return true;
        }
    }
    return false;
}

// Shared walk behind the lookups below. Without a player nothing is visited, so they return null
// or an empty list. The return inside the loops ends the walk over the scenes as well as the
// roots.
void VisitAllActive(const std::function<bool(SceneObject*)>& visit) {
    Player* player = Player::Current();
    if (!player) {
        return;
    }
    for (Scene* scene : player->AllScenes()) {
        for (SceneObject* root : scene->GetRootSceneObjects()) {
            if (VisitActive(root, visit)) {
                return;
            }
        }
    }
}

}  // namespace

SceneObject* SceneObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) {
        return nullptr;
    }
    SceneObject* found = nullptr;
    auto slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        VisitAllActive([&](SceneObject* object) {
            if (object->Name() == nameOrPath) {
                found = object;
                return true;
            }
            return false;
        });
        return found;
    }
    // A path: its first name at any depth ("a/b"), or at the root ("/a/b").
    bool fromRoot = slash == 0;
    // For "/a/b" the leading slash is dropped, leaving first "a" and rest "b". For "/a" there is
    // no further slash: substr up to npos takes the whole name and rest stays empty.
    std::string_view path = fromRoot ? nameOrPath.substr(1) : nameOrPath;
    slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    VisitAllActive([&](SceneObject* object) {
        if (fromRoot && object->GetTransform()->Parent()) {
            return false;
        }
        if (object->Name() != first) {
            return false;
        }
        // Transform::Find gives null for an empty path, so an empty rest must mean the matched
        // object itself.
        Transform* target =
            rest.empty() ? object->GetTransform() : object->GetTransform()->Find(rest);
        // Transform::Find ignores the active state, so it is checked here. When the target is
        // missing or inactive, returning false lets the walk go on to another object with the same
        // first name.
        if (target && target->GetSceneObject()->ActiveInHierarchy()) {
            found = target->GetSceneObject();
            return true;
        }
        return false;
    });
    return found;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    VisitAllActive([&](SceneObject* object) {
        if (object->CompareTag(tag)) {
            found = object;
            return true;
        }
        return false;
    });
    return found;
}

std::vector<SceneObject*> SceneObject::FindSceneObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> found;
    VisitAllActive([&](SceneObject* object) {
        if (object->CompareTag(tag)) {
            found.push_back(object);
        }
        // Returning false after a match keeps the walk going, so the result holds every match in
        // depth-first order.
        return false;
    });
    return found;
}

}  // namespace orv::engine
