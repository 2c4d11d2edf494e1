#pragma once
// A panel draws the widgets below it (down to the next panel): each pass it
// refills the widgets that changed and rebuilds only the draw calls they are
// in. Its depth orders it among panels of the same sorting order; its clip
// region (a rectangle in its local space, moved by the clip offset, with soft
// edges) cuts what its widgets and those of panels below it draw.
// Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/DrawRequest.h"
#include "engine/scene/Behaviour.h"
#include "toolkit/Fresh.h"
#include "toolkit/UIDrawCall.h"

namespace orv::engine {
class Transform;
}

namespace orv::toolkit {

class UIWidget;

enum class Clipping { None = 0, SoftClip = 3, ConstrainButDontClip = 4 };

class UIPanel : public engine::Behaviour {
    ORV_TYPE(UIPanel, engine::Behaviour)
public:
    UIPanel() = default;
    UIPanel(const UIPanel&) = default;

    int depth() const { return _depth; }
    void SetDepth(int value);
    int sortingOrder = 0;
    float alpha() const { return _alpha; }
    void SetAlpha(float value);

    Clipping clipping = Clipping::None;
    // Soft edge width in local pixels on each axis.
    engine::Vector2 clipSoftness;
    // Centre x, y and size w, h in local pixels.
    engine::Vector4 baseClipRegion{0, 0, 300, 200};
    const engine::Vector2& clipOffset() const { return _clipOffset; }
    // Raises onClipMove when it changes.
    void SetClipOffset(const engine::Vector2& offset);
    Event<void(UIPanel*)> onClipMove;

    bool HasClipping() const { return clipping == Clipping::SoftClip; }
    // The clip region's size, or the screen's in local units without one.
    engine::Vector2 GetViewSize() const;
    // Centre (with the clip offset) and size in local pixels.
    engine::Vector4 finalClipRegion() const;
    // Corners of the final clip region: bottom left, top left, top right,
    // bottom right, in world space.
    std::array<engine::Vector3, 4> worldCorners() const;
    // Whether a world point falls inside the clip regions of this panel and
    // of the clipping panels above it.
    bool IsVisible(const engine::Vector3& worldPoint) const;
    // The offset that moves a box (in this panel's space) inside the final
    // clip region; zero when it fits.
    engine::Vector3 CalculateConstrainOffset(const engine::Bounds& bounds) const;
    // Moves target by that offset; false when nothing moved.
    bool ConstrainTargetToBounds(engine::Transform* target, const engine::Bounds& targetBounds);

    // The nearest panel on the transform's object or its ancestors.
    static UIPanel* Find(const engine::Transform* transform);
    // Enabled panels, in the order they were enabled.
    static const std::vector<UIPanel*>& list();

    const std::vector<std::unique_ptr<UIDrawCall>>& drawCalls() const { return _state->drawCalls; }
    const std::vector<UIWidget*>& widgets() const { return _state->widgets; }

    // The panel system's pass: refill changed widgets, rebuild changed draw
    // calls and submit all of them; render queues go on from `renderQueue`.
    void Pass(int& renderQueue);

    void AddWidget(UIWidget* widget);
    void RemoveWidget(UIWidget* widget);
    // Regroups the widgets (depth, material or texture changed).
    void Regroup() { _state->regroup = true; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildDrawCalls();
    void AppendClip(std::vector<engine::ClipRegion>& out) const;
    engine::ClipRegion WorldClip() const;

    struct State {
        std::vector<UIWidget*> widgets;
        std::vector<std::unique_ptr<UIDrawCall>> drawCalls;
        bool regroup = true;
    };

    int _depth = 0;
    float _alpha = 1.0f;
    engine::Vector2 _clipOffset;
    Fresh<State> _state;
};

}  // namespace orv::toolkit
