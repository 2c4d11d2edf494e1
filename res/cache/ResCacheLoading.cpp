// Parenting and the loading indicator.

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "res/cache/ResCache.h"
#include "toolkit/UITools.h"
#include "toolkit/UIWidget.h"

namespace orv {

namespace {

// Attaches objects to parents and shows a loading indicator on widgets while their content loads.
// The indicator is an ordinary child object found again by this name, so no separate record of it
// is kept, and adding, finding and removing must all use the same name.
constexpr const char* kLoadingName = "loading_sprite";
constexpr const char* kLoadingTemplate = "DefaultRes/loading";

}  // namespace

// A null go is returned unchanged. With a null parent, the parent and layer stay as they are, but
// the transform is still reset and the object made active.
engine::SceneObject* ResCache::AddChild(engine::SceneObject* parent, engine::SceneObject* go,
                                        int layer) {
    if (!go) {
        return go;
    }
    engine::Transform* transform = go->GetTransform();
    if (parent) {
        // A layer of -1 copies the parent's, 0 to 31 is set as given, and any other value, such as
        // 40, leaves the object's own layer.
        if (layer == -1) {
            go->SetLayer(parent->Layer());
        } else if (layer >= 0 && layer <= 31) {
            go->SetLayer(layer);
        }
        transform->SetParent(parent->GetTransform(), false);
    }
    transform->SetLocalPosition({});
    transform->SetLocalRotation(engine::Quaternion::identity);
    transform->SetLocalScale({1, 1, 1});
    go->SetActive(true);
    toolkit::UITools::MarkParentChanged(go);
    return go;
}

void ResCache::AddLoadingSprite(toolkit::UIWidget* widget, int depth, int offsetX, int offsetY,
                                float scale) {
    // One indicator per widget: a second call changes nothing, not even the depth or offset of the
    // first.
    if (!widget || FindLoadingSprite(widget)) {
        return;
    }
    auto* prefab = LoadDefaultAsset<engine::SceneObject>(kLoadingTemplate);
    engine::SceneObject* indicator = toolkit::UITools::AddChild(widget->GetSceneObject(), prefab);
    if (!indicator) {
        return;
    }
    indicator->SetName(kLoadingName);
    // The widget's centre from its pivot: columns left to right, rows top
    // to bottom, each half-size step by integer division.
    const int w = widget->width() / 2;
    const int h = widget->height() / 2;
    // For a 100 by 60 widget, index 0 gives column 0 and row 0, so the centre lies at 50, -30 from
    // the pivot. Index 4 gives 0, 0 and index 8 gives -50, 30.
    const int index = static_cast<int>(widget->pivot());
    const int column = index % 3;
    const int row = index / 3;
    indicator->GetTransform()->SetLocalPosition({static_cast<float>(w * (1 - column) + offsetX),
                                                 static_cast<float>(h * (row - 1) + offsetY),
                                                 widget->LocalZ()});
    indicator->GetTransform()->SetLocalScale({scale, scale, 1});
    if (auto* face = indicator->GetComponentInChildren<toolkit::UIWidget>(true)) {
        // Depth 0 stands for one above the widget, so a literal depth of 0 cannot be asked for.
        face->SetDepth(depth == 0 ? widget->depth() + 1 : depth);
    }
}

engine::SceneObject* ResCache::FindLoadingSprite(toolkit::UIWidget* widget) {
    if (!widget || !widget->GetSceneObject()) {
        return nullptr;
    }
    engine::Transform* child = widget->GetSceneObject()->GetTransform()->Find(kLoadingName);
    return child ? child->GetSceneObject() : nullptr;
}

void ResCache::RemoveLoadingSprite(toolkit::UIWidget* widget) {
    engine::SceneObject* indicator = FindLoadingSprite(widget);
    if (!indicator) {
        return;
    }
    // Off the widget at once, so that a new indicator can be added before
    // the end of the frame destroys this one.
    indicator->SetActive(false);
    indicator->GetTransform()->SetParent(nullptr, false);
    engine::Object::Destroy(indicator);
}

}  // namespace orv
