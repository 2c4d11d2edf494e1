#pragma once
// The base of everything the toolkit draws: a rectangle of width by height
// pixels around its pivot, in its object's local space, with a depth that
// orders it among the widgets of its panel, a colour (alpha included) and
// an optional material. The nearest UIPanel among its object and ancestors
// draws it: the panel's per-frame pass asks changed widgets for their quads
// (OnFill) and batches them into draw calls.
//
// Widgets with raycastTarget set (or a hitCheck delegate) take part in the
// input camera's ray test. Main thread only.

#include <array>
#include <functional>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Behaviour.h"
#include "toolkit/Fresh.h"
#include "toolkit/Pivot.h"

namespace orv::engine {
class Transform;
}

namespace orv::toolkit {

class UIPanel;
class UIDrawCall;

class UIWidget : public engine::Behaviour {
    ORV_TYPE(UIWidget, engine::Behaviour)
public:
    UIWidget() = default;
    UIWidget(const UIWidget&) = default;

    int width() const { return _width; }
    int height() const { return _height; }
    // Sizes below 2 pixels become 2.
    void SetWidth(int value);
    void SetHeight(int value);
    void SetDimensions(int w, int h);
    Pivot pivot() const { return _pivot; }
    // The object keeps its place: the rectangle moves around it.
    void SetPivot(Pivot value);
    int depth() const { return _depth; }
    void SetDepth(int value);
    const engine::Color& color() const { return _color; }
    void SetColor(const engine::Color& value);
    float alpha() const { return _color.a; }
    void SetAlpha(float value);
    // The object's local z.
    float LocalZ() const;
    void SetLocalZ(float z);

    // The authored material; null draws the built-in UI material with the
    // widget's texture.
    virtual engine::Material* material() const { return _material.Get(); }
    void SetMaterial(engine::Material* value);
    // What the widget's quads sample; null for plain colour.
    virtual engine::Texture* mainTexture() const { return nullptr; }

    // The rectangle in local pixels (x, y from its bottom left).
    engine::Rect LocalRect() const;
    // Corners bottom left, top left, top right, bottom right.
    std::array<engine::Vector3, 4> LocalCorners() const;
    std::array<engine::Vector3, 4> WorldCorners() const;
    // The corners' box in the local space of `relativeTo` (null: world).
    engine::Bounds RelativeBounds(const engine::Transform* relativeTo) const;

    // Hit tests: a ray test target, and a delegate that may refuse a world
    // point inside the rectangle.
    bool raycastTarget = false;
    std::function<bool(const engine::Vector3& worldPoint)> hitCheck;
    // The world point lies in the rectangle (and passes hitCheck).
    bool HitTest(const engine::Vector3& worldPoint) const;

    // The panel that draws it and the draw call it is in (null until the
    // panel's next pass).
    UIPanel* panel() const { return _state->panel; }
    UIDrawCall* drawCall() const { return _state->drawCall; }
    // The colour the vertices take: the widget's times its panel's alpha.
    engine::Color FinalColor() const;

    // Asks the panel to fill the widget again at its next pass.
    void MarkAsChanged();
    // Finds the panel again (after the object moved under another parent).
    void ParentHasChanged();
    // The panel system's pass: enabled widgets that found no panel look
    // again; each one still without one logs a warning, once per widget.
    static void SeekPanels();

    // The panel's pass: refills the quads (in panel space) when something
    // changed; true when they did.
    bool UpdateGeometry(const engine::Matrix4x4& worldToPanel);
    const std::vector<engine::DrawVertex>& PanelVertices() const { return _state->vertices; }

protected:
    // Quads (four vertices each, bottom left, top left, top right, bottom
    // right) in local pixels, coloured by FinalColor.
    virtual void OnFill(std::vector<engine::DrawVertex>& out) { (void)out; }
    // Asked every pass: true when the widget must fill again (a label whose
    // font atlas changed, say).
    virtual bool NeedsRefill() { return false; }
    // Sizes the widget keeps to (a label's content).
    virtual void OnResize() {}

    void OnEnable() override;
    void OnDisable() override;

    // Sizes the widget from its content while it fills (no new fill).
    void SetSizeWhileFilling(int w, int h) {
        _width = w < 2 ? 2 : w;
        _height = h < 2 ? 2 : h;
    }
    // Appends one quad of the rectangle with its UV rectangle.
    static void AddQuad(std::vector<engine::DrawVertex>& out, const engine::Rect& rect,
                        const engine::Rect& uv, engine::Color32 color);

private:
    friend class UIPanel;

    struct State {
        UIPanel* panel = nullptr;
        UIDrawCall* drawCall = nullptr;
        const engine::Transform* parent = nullptr;
        bool changed = true;
        bool hasMatrix = false;
        // Listed among the widgets without a panel; warned about that.
        bool panelless = false;
        bool warnedPanelless = false;
        engine::Matrix4x4 toPanel;
        std::vector<engine::DrawVertex> vertices;
    };

    int _width = 100;
    int _height = 100;
    Pivot _pivot = Pivot::Center;
    int _depth = 0;
    engine::Color _color{1, 1, 1, 1};
    engine::Ref<engine::Material> _material;
    Fresh<State> _state;
};

}  // namespace orv::toolkit
