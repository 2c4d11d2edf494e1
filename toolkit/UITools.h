#pragma once
// Building UI at run time: children that join the hierarchy as UI expects
// (the parent's layer, a reset local placement, their widgets handed to the
// right panel).

#include "engine/scene/SceneObject.h"

namespace orv::toolkit {

class UITools {
public:
    // A new empty child of parent.
    static engine::SceneObject* AddChild(engine::SceneObject* parent);
    // A copy of prefab (a template or a scene object) as a child of parent;
    // null when prefab is null or cannot be copied.
    static engine::SceneObject* AddChild(engine::SceneObject* parent, engine::SceneObject* prefab);
    // Moves go under parent, takes the parent's layer, resets its local
    // placement and lets its widgets find their panel.
    static void Adopt(engine::SceneObject* parent, engine::SceneObject* go);
    // The widgets of go and below find their panel again.
    static void MarkParentChanged(engine::SceneObject* go);
    // Sets the layer of go and all its children.
    static void SetChildLayer(engine::SceneObject* go, int layer);
};

}  // namespace orv::toolkit
