// The parts of Object that work on the scene: deep copies of scene objects
// (Instantiate) and keeping objects across scene loads.

#include <memory>
#include <vector>

#include "engine/Console.h"
#include "engine/DispatchScope.h"
#include "engine/Format.h"
#include "engine/scene/Component.h"
#include "engine/scene/Player.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace orv::engine {

namespace {

// Lets callers pass an object or one of its components. Gives null for a component attached to
// nothing and for other kinds of object.
SceneObject* SceneObjectOf(Object* object) {
    if (auto* sceneObject = Cast<SceneObject>(object)) {
        return sceneObject;
    }
    if (auto* component = Cast<Component>(object)) {
        return component->GetSceneObject();
    }
    return nullptr;
}

}  // namespace

// The copy is attached nowhere while it is built, so it is inactive in the
// hierarchy and attaching its components runs no callbacks.
std::shared_ptr<SceneObject> SceneObject::CopyTree(const SceneObject& original, CloneMap& map,
                                                   std::vector<Component*>& copies) {
    auto copy = std::make_shared<SceneObject>();
    copy->SetName(original.Name());
    copy->SetTag(original.Tag());
    copy->SetLayer(original.Layer());
    // The map pairs each original with its copy, here the object and below its transform and
    // components, so that RemapReferences can look up the counterparts.
    map.Add(&original, copy.get());
    Transform* from = original.GetTransform();
    Transform* to = copy->GetTransform();
    to->SetLocalPosition(from->LocalPosition());
    to->SetLocalRotation(from->LocalRotation());
    to->SetLocalScale(from->LocalScale());
    map.Add(from, to);
    // Set directly, so no activation runs yet; PropagateActive does that once the copy is in
    // place.
    copy->_activeSelf = original._activeSelf;
    // Starts at 1 because the new object already has its transform, whose values were copied
    // above.
    for (int i = 1; i < original.ComponentCount(); ++i) {
        Component* component = original.GetComponentAt(i);
        if (component->Destroyed()) {
            continue;
        }
        auto cloned = std::static_pointer_cast<Component>(Object::CloneAsset(*component));
        if (!cloned) {
            Console::LogError(Format("Instantiate: {0} of {1} cannot be copied; it is left out",
                                     component->GetType().Name(), original.Name()));
            continue;
        }
        Component* raw = copy->AddComponent(std::move(cloned));
        // Only components that were really attached enter the map and get RemapReferences.
        if (raw) {
            map.Add(component, raw);
            copies.push_back(raw);
        }
    }
    for (int i = 0; i < from->ChildCount(); ++i) {
        const SceneObject& child = *from->GetChild(i)->GetSceneObject();
        if (child.Destroyed()) {
            continue;
        }
        to->AttachChild(CopyTree(child, map, copies));
    }
    return copy;
}

// Refuses scene objects with null, as they need the tree copy done by CopyTree.
std::shared_ptr<Object> Object::CloneAsset(const Object& original) {
    if (original.IsA<SceneObject>()) {
        return nullptr;
    }
    return original.CloneObject();
}

// Copies the whole tree even when the original is a component, and then returns that component's
// copy. The order matters: copy, redirect references, attach, place, and only then activate.
Object* Object::Instantiate(Object* original, Transform* parent, bool worldPositionStays) {
    SceneObject* source = SceneObjectOf(original);
    Player* player = Player::Current();
    if (!source || source->Destroyed() || !player) {
        Console::LogError("Instantiate: the original is not an object of a running scene");
        return nullptr;
    }
    if (parent && parent->Destroyed()) {
        Console::LogError("Instantiate: the parent has been destroyed");
        return nullptr;
    }
    // The copy's Awake may destroy it; raw and the map stay readable.
    DispatchScope dispatch;
    CloneMap map;
    std::vector<Component*> copies;
    auto copy = SceneObject::CopyTree(*source, map, copies);
    copy->SetName(source->Name() + "(Clone)");
    // Waits until the tree is complete, so a reference to a later sibling or child finds its copy.
    for (Component* component : copies) {
        component->RemapReferences(map);
    }

    Transform* from = source->GetTransform();
    Transform* to = copy->GetTransform();
    SceneObject* raw = copy.get();
    if (parent) {
        parent->AttachChild(std::move(copy));
    } else {
        player->ActiveScene().AddRoot(std::move(copy));
    }
    // Otherwise the copied local values stand, now relative to the new parent.
    if (!parent || worldPositionStays) {
        to->SetPosition(from->Position());
        to->SetRotation(from->Rotation());
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3::one;
        Vector3 lossy = from->LossyScale();
        // Undoes the parent's scale: a world scale of 2 under a parent scaled by 4 becomes 0.5
        // locally. A parent scale of 0 gives 0 instead of a division by zero.
        auto divide = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
        to->SetLocalScale({divide(lossy.x, parentScale.x), divide(lossy.y, parentScale.y),
                           divide(lossy.z, parentScale.z)});
    }
    // Runs Awake and OnEnable, so it comes after placing: the callbacks see the final parent and
    // position. Under an inactive parent the copy stays inactive.
    raw->PropagateActive(parent ? parent->GetSceneObject()->ActiveInHierarchy() : true);
    if (original == source) {
        return raw->Destroyed() ? nullptr : raw;
    }
    // Null when the component was left out of the copy or a callback destroyed it.
    Object* result = map.Find(original);
    return result && !result->Destroyed() ? result : nullptr;
}

// Unlike Instantiate, this keeps the original's name and local transform. For an original that had
// a parent, those local values now count from the scene's root.
SceneObject* Object::InstantiateInto(SceneObject* original, Scene& scene) {
    if (!original || original->Destroyed() || scene.Destroyed()) {
        return nullptr;
    }
    DispatchScope dispatch;
    CloneMap map;
    std::vector<Component*> copies;
    auto copy = SceneObject::CopyTree(*original, map, copies);
    for (Component* component : copies) {
        component->RemapReferences(map);
    }
    SceneObject* raw = copy.get();
    scene.AddRoot(std::move(copy));
    raw->PropagateActive(true);
    return raw->Destroyed() ? nullptr : raw;
}

void Object::DontDestroyOnLoad(Object* object) {
    SceneObject* sceneObject = SceneObjectOf(object);
    Player* player = Player::Current();
    if (!sceneObject || sceneObject->Destroyed() || !player) {
        return;
    }
    // The whole tree moves, not just the object given, because scenes hold root objects.
    SceneObject* root = sceneObject->GetTransform()->Root()->GetSceneObject();
    Scene* from = root->_scene;
    Scene* kept = &player->KeptScene();
    // Nothing to do for a tree in no scene or one already kept.
    if (!from || from == kept) {
        return;
    }
    // RemoveRoot's result goes straight into the kept scene, so the tree changes scenes without
    // being copied or destroyed.
    kept->AddRoot(from->RemoveRoot(root));
}

}  // namespace orv::engine
