// The helpers over the UI toolkit: panel depths, colour filters, event
// lists, the over-UI tests and materials by shader name.

#include <algorithm>

#include "download/web/WebManager.h"
#include "engine/assets/Material.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "platform/OrvUtils.h"
#include "res/lifetime/ShaderCache.h"
#include "toolkit/EventList.h"
#include "toolkit/UICamera.h"
#include "toolkit/UILabel.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UISlider.h"
#include "toolkit/UISprite.h"

namespace orv {

using engine::SceneObject;
using toolkit::UIPanel;

namespace {

// Stable, so panels of equal depth stay in the order they were collected, which decides the ties
// in DeepestOrShallowest. The list comes by value and the caller's copy keeps its order.
std::vector<UIPanel*> SortedByDepth(std::vector<UIPanel*> panels) {
    std::stable_sort(panels.begin(), panels.end(),
                     [](const UIPanel* a, const UIPanel* b) { return a->depth() < b->depth(); });
    return panels;
}

// A null object gives an empty list, so callers need to handle only the empty case.
std::vector<UIPanel*> PanelsBelow(SceneObject* obj, bool includeInactive) {
    if (!obj) {
        return {};
    }
    return SortedByDepth(obj->GetComponentsInChildren<UIPanel>(includeInactive));
}

// Expects ascending depths. With depths 3, 5, 5 the maximum is the last of the two fives and the
// minimum is the 3; with a tie at the low end the first one collected wins.
SceneObject* DeepestOrShallowest(const std::vector<UIPanel*>& sorted, bool maxDepth) {
    if (sorted.empty()) {
        return nullptr;
    }
    return (maxDepth ? sorted.back() : sorted.front())->GetSceneObject();
}

// Walks the whole subtree by child index without testing for active objects, so hidden children
// are tinted too and look right when shown later.
void ApplyFilter(SceneObject* go, bool on, const engine::Color& color) {
    for (auto* sprite : go->GetComponents<toolkit::UISprite>()) {
        sprite->SetColor(color);
    }
    for (auto* label : go->GetComponents<toolkit::UILabel>()) {
        label->SetGrey(on);
    }
    engine::Transform* transform = go->GetTransform();
    for (int i = 0; i < transform->ChildCount(); ++i) {
        ApplyFilter(transform->GetChild(i)->GetSceneObject(), on, color);
    }
}

}  // namespace

// Renumbers the panels upwards from the given depth while keeping their order: depths 2, 7, 7 with
// a start of 10 become 10, 11, 12. Ties end up with separate depths, and inactive panels take a
// number as well.
void OrvUtils::SetTargetMinPanel(SceneObject* obj, int depth) {
    for (UIPanel* panel : PanelsBelow(obj, true)) {
        panel->SetDepth(depth++);
    }
}

int OrvUtils::GetMaxTargetDepth(SceneObject* obj, bool includeInactive) {
    auto panels = PanelsBelow(obj, includeInactive);
    // The list is ascending, so the last panel holds the maximum; -1 is the answer when there is
    // no panel.
    return panels.empty() ? -1 : panels.back()->depth();
}

SceneObject* OrvUtils::GetPanelDepthMaxMin(SceneObject* target, bool maxDepth,
                                           bool includeInactive) {
    return DeepestOrShallowest(PanelsBelow(target, includeInactive), maxDepth);
}

SceneObject* OrvUtils::GetParentPanelDepthMaxMin(SceneObject* target, bool maxDepth,
                                                 bool includeInactive) {
    std::vector<UIPanel*> panels;
    // Starts at the target itself, then climbs to the root; a null target skips the loop and the
    // result is null.
    for (engine::Transform* t = target ? target->GetTransform() : nullptr; t; t = t->Parent()) {
        SceneObject* go = t->GetSceneObject();
        if (!includeInactive && !go->ActiveInHierarchy()) {
            // Only this object is left out; the climb goes on, since a parent can be active while
            // its child is not.
            continue;
        }
        for (UIPanel* panel : go->GetComponents<UIPanel>()) {
            // Panels are collected nearest first, so among equal depths the minimum is the one
            // nearest the target and the maximum the farthest.
            panels.push_back(panel);
        }
    }
    return DeepestOrShallowest(SortedByDepth(std::move(panels)), maxDepth);
}

void OrvUtils::UseFilter(SceneObject* go, const engine::Color& color) {
    if (go) {
        ApplyFilter(go, true, color);
    }
}

// Sets the shared normal colour rather than the colour a sprite had before UseFilter, which is not
// remembered.
void OrvUtils::RemoveFilter(SceneObject* go) {
    if (go) {
        ApplyFilter(go, false, normalColorFilter);
    }
}

void OrvUtils::AddUISliderDragFinish(toolkit::UISlider* uiSlider, std::function<void()> luafunc) {
    if (uiSlider && luafunc) {
        uiSlider->onDragFinished.Add(std::move(luafunc));
    }
}

void OrvUtils::SetHeadIcon(toolkit::UISprite* uiSprite, const std::string& filePath,
                           const std::string& spriteName) {
    WebManager::SetUISpriteRGBA(filePath, uiSprite, spriteName);
}

void OrvUtils::SetHeadTexture(toolkit::UITexture* uiTexture, const std::string& filePath,
                              const std::string& textureName) {
    WebManager::SetUITextureRGBA(filePath, uiTexture, textureName);
}

std::shared_ptr<engine::Material> OrvUtils::CreateMaterialWithShader(const std::string& shader) {
    auto material = std::make_shared<engine::Material>(ShaderCache::LoadShader(shader));
    return material;
}

std::uint64_t OrvUtils::AddEventDelegate(toolkit::EventList& list, std::function<void()> callback,
                                         bool oneShot) {
    // An empty callback is not added, and 0 is returned in place of a handle.
    return callback ? list.Add(std::move(callback), oneShot) : 0;
}

bool OrvUtils::IsFingerOverUI() {
    return toolkit::UICamera::isOverUI();
}

bool OrvUtils::IsMouseOverUI() {
    return toolkit::UICamera::IsOverUI(toolkit::UICamera::currentTouchPosition());
}

}  // namespace orv
