/*
 * Scrolls content by moving the view's own transform and shifting the panel's clip offset by the
 * opposite amount. Drags, momentum, springs and SetDragAmount all end in MoveRelative, which also
 * refreshes the scroll bars. After a release, LateUpdate plays out the momentum or the spring
 * frame by frame, as long as neither a press nor a drag is active. MoveRelative can run scripts
 * that destroy the view, so a caller either makes it the last step or checks a Ref before touching
 * members again.
 */
#include "toolkit/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UICamera.h"
#include "toolkit/UIPanel.h"
#include "toolkit/WidgetBounds.h"

namespace orv::toolkit {

UIPanel* UIScrollView::panel() const {
    return GetSceneObject()->GetComponent<UIPanel>();
}

const engine::Bounds& UIScrollView::bounds() {
    // The box is measured relative to this same transform, so scrolling doesn't make the cache
    // stale; a change in the content needs InvalidateBounds.
    if (!_boundsValid) {
        _bounds = CalculateRelativeWidgetBounds(GetTransform(), GetTransform());
        _boundsValid = true;
    }
    return _bounds;
}

bool UIScrollView::shouldMove() {
    if (!disableDragIfFits) {
        return true;
    }
    const UIPanel* p = panel();
    if (!p) {
        return true;
    }
    const engine::Vector4 clip = p->finalClipRegion();
    const engine::Vector3 size = bounds().size();
    // Only axes the view can move along count: a vertical view with content 300 wide and 400 high
    // in a 200 x 500 region doesn't drag, as 400 fits in 500.
    return (movement != Movement::Vertical && size.x > clip.z) ||
           (movement != Movement::Horizontal && size.y > clip.w);
}

engine::Vector3 UIScrollView::Constrain(engine::Vector3 offset) const {
    if (movement == Movement::Horizontal) {
        offset.y = 0;
    } else if (movement == Movement::Vertical) {
        offset.x = 0;
    }
    offset.z = 0;
    return offset;
}

void UIScrollView::MoveRelative(const engine::Vector3& offset) {
    UIPanel* p = panel();
    engine::Transform* transform = GetTransform();
    transform->SetLocalPosition(transform->LocalPosition() + offset);
    if (p) {
        // Clip-move handlers run scripts (a recycling list's items), which
        // may destroy this view: nothing of it is touched after that.
        engine::Ref<UIScrollView> self(this);
        p->SetClipOffset(p->clipOffset() - engine::Vector2(offset.x, offset.y));
        if (!self) {
            return;
        }
    }
    UpdateScrollbars();
}

bool UIScrollView::RestrictWithinBounds(bool instant) {
    UIPanel* p = panel();
    if (!p) {
        return false;
    }
    const engine::Vector3 offset = Constrain(p->CalculateConstrainOffset(bounds()));
    // The limit is on the squared length, so an offset under 0.1 units counts as inside.
    if (offset.sqrMagnitude() < 0.01f) {
        return false;
    }
    if (instant) {
        engine::Ref<UIScrollView> self(this);
        MoveRelative(offset);
        if (!self) {
            return true;
        }
        _springing = false;
    } else {
        _springTarget = GetTransform()->LocalPosition() + offset;
        _springing = true;
    }
    // Momentum left running would work against the move back inside.
    _momentum = {};
    return true;
}

void UIScrollView::SetDragAmount(float x, float y) {
    UIPanel* p = panel();
    if (!p) {
        return;
    }
    const engine::Bounds& b = bounds();
    const engine::Vector4 clip = p->finalClipRegion();
    // The clip vector holds the region's centre in x, y and its size in z, w. With content from 0
    // to 500 and a region 200 wide, spanX is 300; x = 0.5 puts the left edge at 150 and the centre
    // at 250. Content smaller than the region gives a span of 0 and lines up left and top.
    const float spanX = std::max(0.0f, b.size().x - clip.z);
    const float spanY = std::max(0.0f, b.size().y - clip.w);
    // The clip region's left edge runs from the content's left over spanX;
    // its top from the content's top down over spanY.
    const float left = b.min().x + spanX * std::clamp(x, 0.0f, 1.0f);
    const float top = b.max().y - spanY * std::clamp(y, 0.0f, 1.0f);
    // A locked axis asks for the centre it already has, so its offset comes out as 0.
    const float wantX = movement == Movement::Vertical ? clip.x : left + clip.z * 0.5f;
    const float wantY = movement == Movement::Horizontal ? clip.y : top - clip.w * 0.5f;
    MoveRelative({clip.x - wantX, clip.y - wantY, 0});
}

void UIScrollView::UpdateScrollbars() {
    UIPanel* p = panel();
    if (!p) {
        return;
    }
    const engine::Bounds& b = bounds();
    const engine::Vector4 clip = p->finalClipRegion();
    // This inverts SetDragAmount: the centre of 250 from its example gives (250 - 100 - 0) / 300 =
    // 0.5. Notify is off so that following the content doesn't raise onChange, whose handlers
    // could scroll the view again.
    if (UIProgressBar* bar = horizontalScrollBar.Get()) {
        const float span = b.size().x - clip.z;
        bar->Set(span > 0 ? (clip.x - clip.z * 0.5f - b.min().x) / span : 0.0f, false);
    }
    if (UIProgressBar* bar = verticalScrollBar.Get()) {
        const float span = b.size().y - clip.w;
        bar->Set(span > 0 ? (b.max().y - (clip.y + clip.w * 0.5f)) / span : 0.0f, false);
    }
}

// Works in the parent's space, which stays still while this transform moves, so the difference
// between two points can be added straight to the local position.
bool UIScrollView::ScreenToLocal(const engine::Vector2& screen, engine::Vector3& local) const {
    UICamera* input = UICamera::FindCameraForLayer(GetSceneObject()->Layer());
    engine::Camera* camera = input ? input->cachedCamera() : nullptr;
    const engine::Transform* parent = GetTransform()->Parent();
    if (!camera || !parent) {
        return false;
    }
    engine::Vector3 point;
    if (!UICamera::IntersectPlane(camera->ScreenPointToRay({screen.x, screen.y, 0}), *parent,
                                  point)) {
        return false;
    }
    local = parent->InverseTransformPoint(point);
    return true;
}

void UIScrollView::OnPress(bool pressed) {
    _pressed = pressed;
    if (pressed) {
        _momentum = {};
        // A release during a drag is left to OnDragEnd, which does its own restricting.
        _springing = false;
    } else if (!_dragging && restrictWithinPanel) {
        RestrictWithinBounds(false);
    }
}

void UIScrollView::OnDragStart(const engine::Vector2& screenPosition) {
    if (!shouldMove()) {
        return;
    }
    _dragging = ScreenToLocal(screenPosition, _lastLocal);
    _momentum = {};
    _springing = false;
}

void UIScrollView::OnDrag(const engine::Vector2& screenPosition, const engine::Vector2& delta) {
    (void)delta;
    engine::Vector3 local;
    if (!_dragging || !ScreenToLocal(screenPosition, local)) {
        return;
    }
    const engine::Vector3 offset = Constrain(local - _lastLocal);
    _lastLocal = local;
    // The floor avoids dividing by zero. At a steady 10 units per 0.02 s and the default
    // momentumAmount, momentum goes 250, 375 and on towards the true speed of 500, so a single odd
    // frame counts for only half.
    const float dt = std::max(engine::Time::unscaledDeltaTime, 1e-4f);
    // Momentum follows the recent speed (local units per second).
    _momentum = _momentum * 0.5f + offset * (0.5f / dt) * (momentumAmount / 35.0f);
    MoveRelative(offset);
}

void UIScrollView::OnDragEnd() {
    _dragging = false;
    if (restrictWithinPanel && RestrictWithinBounds(false)) {
        _momentum = {};
    }
}

void UIScrollView::LateUpdate() {
    const float dt = engine::Time::unscaledDeltaTime;
    if (_dragging || _pressed || dt <= 0) {
        return;
    }
    engine::Ref<UIScrollView> self(this);
    if (_momentum.sqrMagnitude() > 1.0f) {
        MoveRelative(Constrain(_momentum * dt));
        if (!self) {
            return;
        }
        // The exponential makes the fading independent of the frame rate: about 0.86 is left after
        // 1/60 s and 0.41 after 0.1 s.
        _momentum = _momentum * std::exp(-9.0f * dt);
        if (restrictWithinPanel) {
            const UIPanel* p = panel();
            if (p && Constrain(p->CalculateConstrainOffset(bounds())).sqrMagnitude() > 0.01f) {
                RestrictWithinBounds(false);
            }
        }
    } else {
        _momentum = {};
    }
    if (_springing) {
        const engine::Vector3 position = GetTransform()->LocalPosition();
        // Covers about 22% of the remaining way per frame at 60 fps; without the cap at 1, a frame
        // longer than 1/13 s would overshoot the target.
        engine::Vector3 step = (_springTarget - position) * std::min(1.0f, 13.0f * dt);
        // Easing alone would only creep closer, so the last half unit is taken at once.
        if ((_springTarget - position).sqrMagnitude() < 0.25f) {
            step = _springTarget - position;
            _springing = false;
        }
        MoveRelative(step);
    }
}

void UIScrollView::RemapReferences(const engine::CloneMap& map) {
    horizontalScrollBar = map.Remap(horizontalScrollBar);
    verticalScrollBar = map.Remap(verticalScrollBar);
}

}  // namespace orv::toolkit
