/*
 * Puts scene objects under a UI parent at run time. Both AddChild overloads end in Adopt, which
 * sets parent, layer and local placement before MarkParentChanged tells the widgets below to look
 * for their panel. The order matters: a widget searches upward from its own transform, so the new
 * parent must be in place first.
 */
#include "toolkit/UITools.h"

#include "engine/scene/Transform.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {

engine::SceneObject* UITools::AddChild(engine::SceneObject* parent) {
    engine::SceneObject* go = engine::SceneObject::Create("GameObject");
    Adopt(parent, go);
    return go;
}

engine::SceneObject* UITools::AddChild(engine::SceneObject* parent, engine::SceneObject* prefab) {
    if (!prefab) {
        return nullptr;
    }
    auto* go = engine::Object::Instantiate(prefab, parent ? parent->GetTransform() : nullptr);
    if (!go) {
        return nullptr;
    }
    go->SetName(prefab->Name());
    Adopt(parent, go);
    return go;
}

void UITools::Adopt(engine::SceneObject* parent, engine::SceneObject* go) {
    if (!go) {
        return;
    }
    engine::Transform* transform = go->GetTransform();
    // With a null parent the object keeps its present parent and layer; the placement reset and
    // the panel search still happen.
    if (parent) {
        transform->SetParent(parent->GetTransform(), false);
        go->SetLayer(parent->Layer());
    }
    transform->SetLocalPosition({});
    transform->SetLocalRotation(engine::Quaternion::identity);
    transform->SetLocalScale({1, 1, 1});
    MarkParentChanged(go);
}

void UITools::MarkParentChanged(engine::SceneObject* go) {
    if (!go) {
        return;
    }
    for (UIWidget* widget : go->GetComponentsInChildren<UIWidget>()) {
        widget->ParentHasChanged();
    }
}

void UITools::SetChildLayer(engine::SceneObject* go, int layer) {
    if (!go) {
        return;
    }
    // Recurses through the transforms, whereas Adopt sets the layer of the one object only.
    go->SetLayer(layer);
    engine::Transform* transform = go->GetTransform();
    for (int i = 0; i < transform->ChildCount(); ++i) {
        SetChildLayer(transform->GetChild(i)->GetSceneObject(), layer);
    }
}

}  // namespace orv::toolkit
