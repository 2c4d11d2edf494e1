/*
 * Groups a panel's widgets by depth into draw calls that share a material and texture, and submits
 * a request for each call that has vertices. AddWidget and RemoveWidget keep the widget list in
 * step with each widget's own panel and draw call pointers, and ask for a regroup. Pass then
 * rehomes moved widgets, refreshes geometry, regroups if asked, rebuilds dirty calls and submits,
 * in that order. The region from finalClipRegion serves the visibility test, the constraining and
 * the clips sent with the requests. Enabled panels stand in one static list.
 */
#include "toolkit/UIPanel.h"

#include <algorithm>

#include "engine/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/PanelSystem.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIWidget.h"

namespace orv::toolkit {
namespace {

std::vector<UIPanel*>& Panels() {
    static std::vector<UIPanel*> panels;
    return panels;
}

// AppendClip walks outwards from the panel, so the innermost three clipping panels are the ones
// kept.
constexpr std::size_t kMaxClipRegions = 3;

}  // namespace

void UIPanel::SetDepth(int value) {
    _depth = value;
}

void UIPanel::SetAlpha(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    if (value != _alpha) {
        _alpha = value;
        for (UIWidget* widget : _state->widgets) {
            widget->MarkAsChanged();
        }
    }
}

void UIPanel::SetClipOffset(const engine::Vector2& offset) {
    if (!(offset == _clipOffset)) {
        _clipOffset = offset;
        onClipMove.Raise(this);
    }
}

engine::Vector2 UIPanel::GetViewSize() const {
    if (clipping != Clipping::None) {
        return {baseClipRegion.z, baseClipRegion.w};
    }
    // Screen pixels become local units through the root's factor: 1280 pixels at 0.5 give a view
    // 640 wide. Without a root the factor stays 1.
    float adjustment = 1.0f;
    if (const engine::SceneObject* object = GetSceneObject()) {
        if (const UIRoot* root = object->GetComponentInParent<UIRoot>()) {
            adjustment = root->pixelSizeAdjustment();
        }
    }
    return {engine::Screen::width * adjustment, engine::Screen::height * adjustment};
}

engine::Vector4 UIPanel::finalClipRegion() const {
    // z and w are full sizes, not far edges: base (10, 0, 300, 200) with offset (5, -20) gives
    // (15, -20, 300, 200). Without clipping the base centre is ignored.
    const engine::Vector2 size = GetViewSize();
    if (clipping == Clipping::None) {
        return {_clipOffset.x, _clipOffset.y, size.x, size.y};
    }
    return {baseClipRegion.x + _clipOffset.x, baseClipRegion.y + _clipOffset.y, size.x, size.y};
}

std::array<engine::Vector3, 4> UIPanel::worldCorners() const {
    const engine::Vector4 r = finalClipRegion();
    const float x0 = r.x - r.z * 0.5f;
    const float x1 = r.x + r.z * 0.5f;
    const float y0 = r.y - r.w * 0.5f;
    const float y1 = r.y + r.w * 0.5f;
    std::array<engine::Vector3, 4> corners = {
        engine::Vector3(x0, y0, 0), engine::Vector3(x0, y1, 0), engine::Vector3(x1, y1, 0),
        engine::Vector3(x1, y0, 0)};
    const engine::Transform* transform = GetTransform();
    for (auto& corner : corners) {
        corner = transform->TransformPoint(corner);
    }
    return corners;
}

// Tests the point in each clipping panel's own local space, going outwards from this one. Panels
// that don't clip are passed over, but the walk goes on above them. Points on the edge count as
// inside: with centre 0 and width 300, local x 150 passes and 151 fails.
bool UIPanel::IsVisible(const engine::Vector3& worldPoint) const {
    for (const UIPanel* panel = this; panel;) {
        if (panel->HasClipping()) {
            const engine::Vector3 local = panel->GetTransform()->InverseTransformPoint(worldPoint);
            const engine::Vector4 r = panel->finalClipRegion();
            if (std::abs(local.x - r.x) > r.z * 0.5f || std::abs(local.y - r.y) > r.w * 0.5f) {
                return false;
            }
        }
        const engine::Transform* parent = panel->GetTransform()->Parent();
        panel = parent ? Find(parent) : nullptr;
    }
    return true;
}

engine::Vector3 UIPanel::CalculateConstrainOffset(const engine::Bounds& bounds) const {
    const engine::Vector4 r = finalClipRegion();
    const engine::Vector2 soft = HasClipping() ? clipSoftness : engine::Vector2();
    // The soft edges are taken off the usable area. With centre 0, width 300 and softness 10 it
    // runs from -140 to 140, so a box from -160 to -60 gets an x offset of 20.
    const float minX = r.x - r.z * 0.5f + soft.x;
    const float maxX = r.x + r.z * 0.5f - soft.x;
    const float minY = r.y - r.w * 0.5f + soft.y;
    const float maxY = r.y + r.w * 0.5f - soft.y;
    // A box larger than the region keeps its near edge at the region's
    // top left, as lists start there.
    auto axis = [](float lo, float hi, float areaLo, float areaHi, bool fromHigh) {
        if (hi - lo > areaHi - areaLo) {
            return fromHigh ? areaHi - hi : areaLo - lo;
        }
        if (lo < areaLo) {
            return areaLo - lo;
        }
        if (hi > areaHi) {
            return areaHi - hi;
        }
        return 0.0f;
    };
    const engine::Vector3 mn = bounds.min();
    const engine::Vector3 mx = bounds.max();
    return {axis(mn.x, mx.x, minX, maxX, false), axis(mn.y, mx.y, minY, maxY, true), 0};
}

bool UIPanel::ConstrainTargetToBounds(engine::Transform* target,
                                      const engine::Bounds& targetBounds) {
    if (!target) {
        return false;
    }
    const engine::Vector3 offset = CalculateConstrainOffset(targetBounds);
    if (offset.x == 0 && offset.y == 0) {
        return false;
    }
    // The offset is in panel units and is added unconverted, so the target's parent space needs
    // the panel's scale and rotation for the move to match.
    target->SetLocalPosition(target->LocalPosition() + offset);
    return true;
}

UIPanel* UIPanel::Find(const engine::Transform* transform) {
    const engine::SceneObject* object = transform ? transform->GetSceneObject() : nullptr;
    // Starts at the transform itself, so callers looking for an outer panel pass the parent.
    // Disabled panels are skipped, which lets an outer one take over their widgets.
    for (const engine::Transform* t = transform; t; t = t->Parent()) {
        object = t->GetSceneObject();
        for (UIPanel* panel : object->GetComponents<UIPanel>()) {
            if (panel->IsActiveAndEnabled()) {
                return panel;
            }
        }
    }
    return nullptr;
}

const std::vector<UIPanel*>& UIPanel::list() {
    return Panels();
}

void UIPanel::AddWidget(UIWidget* widget) {
    auto& widgets = _state->widgets;
    // Adding a widget twice keeps one entry, but still clears its draw call and asks for a
    // regroup.
    if (std::find(widgets.begin(), widgets.end(), widget) == widgets.end()) {
        widgets.push_back(widget);
    }
    widget->_state->panel = this;
    widget->_state->drawCall = nullptr;
    widget->MarkAsChanged();
    _state->regroup = true;
}

void UIPanel::RemoveWidget(UIWidget* widget) {
    std::erase(_state->widgets, widget);
    // A widget that already belongs to another panel keeps its new pointers. The old draw calls
    // may still list the removed widget until BuildDrawCalls replaces them, so the regroup flag
    // must be set here.
    if (widget->_state->panel == this) {
        widget->_state->panel = nullptr;
        widget->_state->drawCall = nullptr;
    }
    _state->regroup = true;
}

void UIPanel::OnEnable() {
    Panels().push_back(this);
    PanelSystem::Install();
    // Widgets enabled before this panel (or drawn by an outer one) come here.
    for (UIWidget* widget : GetSceneObject()->GetComponentsInChildren<UIWidget>()) {
        widget->ParentHasChanged();
    }
}

void UIPanel::OnDisable() {
    std::erase(Panels(), this);
    // A copy, because RemoveWidget erases from the live list. All widgets are detached before the
    // first looks for a new panel.
    const auto widgets = _state->widgets;
    for (UIWidget* widget : widgets) {
        RemoveWidget(widget);
    }
    // An outer panel takes them over.
    for (UIWidget* widget : widgets) {
        widget->ParentHasChanged();
    }
    _state->drawCalls.clear();
}

void UIPanel::BuildDrawCalls() {
    State& s = *_state;
    // Stable, so widgets of equal depth keep their order from one regroup to the next.
    std::stable_sort(s.widgets.begin(), s.widgets.end(),
                     [](const UIWidget* a, const UIWidget* b) { return a->depth() < b->depth(); });
    s.drawCalls.clear();
    UIDrawCall* current = nullptr;
    for (UIWidget* widget : s.widgets) {
        engine::Material* material = widget->material();
        engine::Texture* texture = widget->mainTexture();
        // Only neighbours in depth order share a call: textures A, A, B, A make three calls.
        // Joining the last A to the first would draw it before B and change the overlap.
        if (!current || current->material.Get() != material || current->texture.Get() != texture) {
            auto call = std::make_unique<UIDrawCall>();
            call->panel = this;
            call->material = material;
            call->texture = texture;
            call->depthStart = widget->depth();
            current = call.get();
            s.drawCalls.push_back(std::move(call));
        }
        current->depthEnd = widget->depth();
        current->widgets.push_back(widget);
        widget->_state->drawCall = current;
    }
    s.regroup = false;
}

engine::ClipRegion UIPanel::WorldClip() const {
    const engine::Vector4 r = finalClipRegion();
    const engine::Transform* transform = GetTransform();
    const engine::Vector3 center = transform->TransformPoint({r.x, r.y, 0});
    const engine::Vector3 scale = transform->LossyScale();
    return engine::ClipRegion::SoftRect(
        {center.x, center.y}, {r.z * std::abs(scale.x), r.w * std::abs(scale.y)},
        {clipSoftness.x * std::abs(scale.x), clipSoftness.y * std::abs(scale.y)});
}

void UIPanel::AppendClip(std::vector<engine::ClipRegion>& out) const {
    for (const UIPanel* panel = this; panel && out.size() < kMaxClipRegions;) {
        if (panel->HasClipping()) {
            out.push_back(panel->WorldClip());
        }
        const engine::Transform* parent = panel->GetTransform()->Parent();
        panel = parent ? Find(parent) : nullptr;
    }
}

void UIPanel::Pass(int& renderQueue) {
    State& s = *_state;
    const engine::Transform* transform = GetTransform();
    const engine::Matrix4x4 worldToPanel = transform->WorldToLocalMatrix();

    // Collected first, because ParentHasChanged can hand a widget to another panel and so change
    // s.widgets during a loop over it.
    std::vector<UIWidget*> moved;
    for (UIWidget* widget : s.widgets) {
        if (widget->GetTransform()->Parent() != widget->_state->parent) {
            moved.push_back(widget);
        }
    }
    for (UIWidget* widget : moved) {
        widget->ParentHasChanged();
    }
    for (UIWidget* widget : s.widgets) {
        const bool refilled = widget->UpdateGeometry(worldToPanel);
        UIDrawCall* call = widget->_state->drawCall;
        // A widget without a call, or whose material or texture no longer matches its call, needs
        // new grouping. A plain refill only dirties the call it is in, and the others keep their
        // geometry.
        if (!call || call->material.Get() != widget->material() ||
            call->texture.Get() != widget->mainTexture()) {
            s.regroup = true;
        } else if (refilled) {
            call->dirty = true;
        }
    }
    if (s.regroup) {
        BuildDrawCalls();
    }

    std::vector<engine::ClipRegion> clip;
    AppendClip(clip);
    const engine::Matrix4x4 toWorld = transform->LocalToWorldMatrix();
    const int layer = GetSceneObject()->Layer();
    for (auto& call : s.drawCalls) {
        if (call->dirty) {
            call->Rebuild();
        }
        // The counter belongs to the caller and runs on across panels: from 10, three calls take
        // 10 to 12 and the next panel starts at 13. A call without vertices uses up a number too.
        call->renderQueue = renderQueue++;
        call->sortingOrder = sortingOrder;
        if (call->geometry->vertices.empty()) {
            continue;
        }
        engine::DrawRequest request;
        request.geometry = call->geometry;
        request.localToWorld = toWorld;
        request.material = call->material;
        request.texture = call->texture;
        request.renderQueue = call->renderQueue;
        request.sortingOrder = call->sortingOrder;
        request.layer = layer;
        request.clip = clip;
        request.label = Name();
        engine::DrawSubmissions::Submit(std::move(request));
    }
}

}  // namespace orv::toolkit
