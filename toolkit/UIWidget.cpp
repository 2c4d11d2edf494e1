/*
 * Holds a widget's rectangle, colour and panel membership and turns them into quads in panel
 * space. Setters that alter its look mostly just raise the changed flag; the quads are rebuilt
 * when UpdateGeometry runs, which calls OnFill and transforms the result. ParentHasChanged moves
 * the widget from one panel to another. Enabled widgets that find none wait in a shared list,
 * which SeekPanels works through again.
 */
#include "toolkit/UIWidget.h"

#include <algorithm>
#include <string>

#include "engine/Console.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/PanelSystem.h"
#include "toolkit/UIPanel.h"

namespace orv::toolkit {
namespace {

// Enabled widgets that found no panel; the panel system's pass looks again.
std::vector<engine::Ref<UIWidget>>& Panelless() {
    static std::vector<engine::Ref<UIWidget>> widgets;
    return widgets;
}

// Builds the path from the leaf upward by prepending each parent's name, giving
// "Root/Window/Button" for a Button inside Window inside Root.
std::string HierarchyPath(const engine::Transform* transform) {
    std::string path;
    for (const engine::Transform* t = transform; t; t = t->Parent()) {
        path = path.empty() ? t->Name() : t->Name() + "/" + path;
    }
    return path;
}

}  // namespace

void UIWidget::SetWidth(int value) {
    SetDimensions(value, _height);
}
void UIWidget::SetHeight(int value) {
    SetDimensions(_width, value);
}

void UIWidget::SetDimensions(int w, int h) {
    // Clamped before the comparison, so asking for 0 on a side that is already 2 counts as no
    // change and triggers neither OnResize nor a refill.
    w = std::max(2, w);
    h = std::max(2, h);
    if (w != _width || h != _height) {
        _width = w;
        _height = h;
        OnResize();
        MarkAsChanged();
    }
}

void UIWidget::SetPivot(Pivot value) {
    // The object stays: the rectangle moves around its new pivot (templates
    // place objects and pivots independently).
    if (value != _pivot) {
        _pivot = value;
        MarkAsChanged();
    }
}

void UIWidget::SetDepth(int value) {
    if (value != _depth) {
        _depth = value;
        // Regroups the panel without raising the changed flag, so a new depth does not by itself
        // ask for a refill.
        if (_state->panel) {
            _state->panel->Regroup();
        }
    }
}

void UIWidget::SetColor(const engine::Color& value) {
    if (!(value == _color)) {
        _color = value;
        MarkAsChanged();
    }
}

void UIWidget::SetAlpha(float value) {
    engine::Color c = _color;
    // Goes through SetColor, so a value that clamps to the current alpha marks nothing: 1.5 on an
    // opaque widget has no effect.
    c.a = std::clamp(value, 0.0f, 1.0f);
    SetColor(c);
}

float UIWidget::LocalZ() const {
    const engine::Transform* transform = GetTransform();
    return transform ? transform->LocalPosition().z : 0.0f;
}

void UIWidget::SetLocalZ(float z) {
    if (engine::Transform* transform = GetTransform()) {
        engine::Vector3 p = transform->LocalPosition();
        p.z = z;
        transform->SetLocalPosition(p);
    }
}

void UIWidget::SetMaterial(engine::Material* value) {
    _material = value;
    if (_state->panel) {
        _state->panel->Regroup();
    }
    MarkAsChanged();
}

// The pivot is the local origin. With a pivot offset of (0.5, 0.5), a 100 by 40 widget spans -50
// to 50 in x and -20 to 20 in y.
engine::Rect UIWidget::LocalRect() const {
    const engine::Vector2 offset = PivotOffset(_pivot);
    return {-offset.x * _width, -offset.y * _height, static_cast<float>(_width),
            static_cast<float>(_height)};
}

std::array<engine::Vector3, 4> UIWidget::LocalCorners() const {
    const engine::Rect r = LocalRect();
    return {engine::Vector3(r.xMin(), r.yMin(), 0), engine::Vector3(r.xMin(), r.yMax(), 0),
            engine::Vector3(r.xMax(), r.yMax(), 0), engine::Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<engine::Vector3, 4> UIWidget::WorldCorners() const {
    auto corners = LocalCorners();
    if (const engine::Transform* transform = GetTransform()) {
        const engine::Matrix4x4 toWorld = transform->LocalToWorldMatrix();
        for (auto& corner : corners) {
            corner = toWorld.MultiplyPoint3x4(corner);
        }
    }
    return corners;
}

// The corners pass through world space, and the box is aligned to the target's axes, so a widget
// rotated against relativeTo gets a box larger than its own rectangle.
engine::Bounds UIWidget::RelativeBounds(const engine::Transform* relativeTo) const {
    auto corners = WorldCorners();
    if (relativeTo) {
        const engine::Matrix4x4 toLocal = relativeTo->WorldToLocalMatrix();
        for (auto& corner : corners) {
            corner = toLocal.MultiplyPoint3x4(corner);
        }
    }
    // Starts at a corner with no size; starting from a default box would pull the origin into the
    // result.
    engine::Bounds bounds(corners[0], {});
    for (const auto& corner : corners) {
        bounds.Encapsulate(corner);
    }
    return bounds;
}

bool UIWidget::HitTest(const engine::Vector3& worldPoint) const {
    const engine::Transform* transform = GetTransform();
    if (!transform) {
        return false;
    }
    // Testing in local space makes rotation and scale of the object irrelevant to the comparison.
    // Local z is ignored, and points on the edge count as inside.
    const engine::Vector3 local = transform->InverseTransformPoint(worldPoint);
    const engine::Rect r = LocalRect();
    if (local.x < r.xMin() || local.x > r.xMax() || local.y < r.yMin() || local.y > r.yMax()) {
        return false;
    }
    // The delegate runs only for points already inside the rectangle, and it receives the world
    // point, not the local one.
    return !hitCheck || hitCheck(worldPoint);
}

engine::Color UIWidget::FinalColor() const {
    engine::Color c = _color;
    if (_state->panel) {
        // Alphas multiply: a widget at 0.5 on a panel at 0.5 is drawn at 0.25. The stored colour
        // stays as set.
        c.a *= _state->panel->alpha();
    }
    return c;
}

void UIWidget::MarkAsChanged() {
    _state->changed = true;
}

void UIWidget::ParentHasChanged() {
    engine::Transform* transform = GetTransform();
    _state->parent = transform ? transform->Parent() : nullptr;
    // A widget that is disabled or inactive counts as having no panel, so it is taken off its
    // current one but not listed for another search.
    UIPanel* found = IsActiveAndEnabled() ? UIPanel::Find(transform) : nullptr;
    // The flag mirrors membership of the list and keeps a widget from being listed twice.
    if (!found && IsActiveAndEnabled() && !_state->panelless) {
        _state->panelless = true;
        Panelless().emplace_back(this);
        PanelSystem::Install();
    }
    if (found == _state->panel) {
        return;
    }
    // Leaves the old panel before joining the new one, so the two never hold the widget together.
    if (_state->panel) {
        _state->panel->RemoveWidget(this);
    }
    if (found) {
        found->AddWidget(this);
    }
}

void UIWidget::SeekPanels() {
    // The list is taken out first because ParentHasChanged may append to it during the loop, which
    // would invalidate iteration over the list itself.
    const auto widgets = std::move(Panelless());
    Panelless().clear();
    for (const engine::Ref<UIWidget>& ref : widgets) {
        UIWidget* widget = ref.Get();
        if (!widget) {
            continue;
        }
        State& s = *widget->_state;
        // Cleared before ParentHasChanged runs; while it is set, a widget that still finds no
        // panel could not list itself again.
        s.panelless = false;
        if (!widget->IsActiveAndEnabled() || s.panel) {
            continue;
        }
        // A panel may have come above it without telling it (it moved under
        // one, say); if not, it stays listed.
        widget->ParentHasChanged();
        if (!s.panel && !s.warnedPanelless) {
            s.warnedPanelless = true;
            engine::Console::LogWarning(
                std::string(widget->GetType().Name()) + " " +
                HierarchyPath(widget->GetTransform()) +
                ": no UIPanel on it or above it, so it draws nothing; add a UIPanel to it "
                "or to one of its parents");
        }
    }
}

bool UIWidget::UpdateGeometry(const engine::Matrix4x4& worldToPanel) {
    const engine::Matrix4x4 toPanel = worldToPanel * GetTransform()->LocalToWorldMatrix();
    State& s = *_state;
    // The vertices are stored in panel space, so a moved widget or panel needs a refill as much as
    // a changed one. hasMatrix covers the first pass, when there is no earlier matrix to compare.
    // NeedsRefill comes last and is asked only when nothing else forces the fill.
    if (!s.changed && s.hasMatrix && toPanel == s.toPanel && !NeedsRefill()) {
        return false;
    }
    // Lowered before OnFill, so a MarkAsChanged made during the fill survives to the next pass.
    s.changed = false;
    s.hasMatrix = true;
    s.toPanel = toPanel;
    s.vertices.clear();
    OnFill(s.vertices);
    for (auto& vertex : s.vertices) {
        // OnFill writes local pixels; this turns them into panel space in place.
        vertex.position = toPanel.MultiplyPoint3x4(vertex.position);
    }
    return true;
}

void UIWidget::AddQuad(std::vector<engine::DrawVertex>& out, const engine::Rect& rect,
                       const engine::Rect& uv, engine::Color32 color) {
    // UVs keep their sign: a flipped sprite has a negative width or height.
    const float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    out.push_back({{rect.xMin(), rect.yMin(), 0}, {u0, v0}, color});
    out.push_back({{rect.xMin(), rect.yMax(), 0}, {u0, v1}, color});
    out.push_back({{rect.xMax(), rect.yMax(), 0}, {u1, v1}, color});
    out.push_back({{rect.xMax(), rect.yMin(), 0}, {u1, v0}, color});
}

void UIWidget::OnEnable() {
    // Forces a fill at the next pass, whatever the widget had stored before it was disabled.
    _state->changed = true;
    ParentHasChanged();
}

void UIWidget::OnDisable() {
    // A widget still on the panelless list is not removed here; SeekPanels drops it when it finds
    // it disabled.
    if (_state->panel) {
        _state->panel->RemoveWidget(this);
    }
}

}  // namespace orv::toolkit
