#pragma once
// A scroll view on a clipping panel's object: drags on anything below it
// move the panel's object while the clip offset moves the other way, so the
// content scrolls inside a fixed window. Released, the content keeps its
// momentum (fading out) and, with restrictWithinPanel, springs back inside
// the clip region. Scroll bars show and set the position. The content's
// bounds are cached until InvalidateBounds.

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"
#include "toolkit/UIEventReceiver.h"
#include "toolkit/UIProgressBar.h"

namespace orv::toolkit {

class UIPanel;

enum class Movement { Horizontal = 0, Vertical = 1, Unrestricted = 2 };

class UIScrollView : public UIEventReceiver {
    ORV_TYPE(UIScrollView, UIEventReceiver)
public:
    Movement movement = Movement::Vertical;
    bool restrictWithinPanel = true;
    bool disableDragIfFits = false;
    // How much of the release speed carries on (0: none).
    float momentumAmount = 35.0f;
    engine::Ref<UIProgressBar> horizontalScrollBar;
    engine::Ref<UIProgressBar> verticalScrollBar;

    UIPanel* panel() const;
    // The content's box in the panel's space.
    const engine::Bounds& bounds();
    void InvalidateBounds() { _boundsValid = false; }
    bool shouldMove();
    const engine::Vector3& currentMomentum() const { return _momentum; }

    // Moves the content by a local offset (the clip region stays).
    virtual void MoveRelative(const engine::Vector3& offset);
    // Springs (or, instantly, moves) the content inside the region; false
    // when it was inside already.
    bool RestrictWithinBounds(bool instant);
    // Scrolls to a position 0..1 on each axis (0: top left).
    void SetDragAmount(float x, float y);
    void ResetPosition() { SetDragAmount(0, 0); }
    void UpdateScrollbars();
    bool isDragging() const { return _dragging; }

    bool TakesDrag() const override { return true; }
    void OnPress(bool pressed) override;
    void OnDragStart(const engine::Vector2& screenPosition) override;
    void OnDrag(const engine::Vector2& screenPosition, const engine::Vector2& delta) override;
    void OnDragEnd() override;

protected:
    void RemapReferences(const engine::CloneMap& map) override;
    void LateUpdate() override;

private:
    engine::Vector3 Constrain(engine::Vector3 offset) const;
    bool ScreenToLocal(const engine::Vector2& screen, engine::Vector3& local) const;

    engine::Bounds _bounds;
    bool _boundsValid = false;
    bool _dragging = false;
    bool _pressed = false;
    engine::Vector3 _momentum;
    engine::Vector3 _lastLocal;
    engine::Vector3 _springTarget;
    bool _springing = false;
};

}  // namespace orv::toolkit
