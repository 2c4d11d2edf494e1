/*
 * Turns a touch's screen position into a value and passes it to Set with notify, on the press
 * itself and on each drag event. ValueAt casts a ray through the camera for the bar's layer and
 * measures where it lands across the track's rectangle.
 */
#include "toolkit/UISlider.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "toolkit/UICamera.h"

namespace orv::toolkit {

float UISlider::ValueAt(const engine::Vector2& screenPosition) const {
    const UIWidget* foreground = foregroundWidget.Get();
    const UIWidget* track = backgroundWidget ? backgroundWidget.Get() : foreground;
    UICamera* input = UICamera::FindCameraForLayer(GetSceneObject()->Layer());
    engine::Camera* camera = input ? input->cachedCamera() : nullptr;
    // Without a track, a camera or a hit on the plane, the current value is handed back, so the
    // touch asks for no change.
    if (!track || !camera) {
        return _value;
    }
    const engine::Ray ray = camera->ScreenPointToRay({screenPosition.x, screenPosition.y, 0});
    engine::Vector3 point;
    if (!UICamera::IntersectPlane(ray, *track->GetTransform(), point)) {
        return _value;
    }
    const engine::Vector3 local = track->GetTransform()->InverseTransformPoint(point);
    // The track's rectangle at full value: a filled sprite keeps its size,
    // a sized foreground is measured by the background when there is one.
    const engine::Rect rect = track->LocalRect();
    float t = IsHorizontal() ? (local.x - rect.xMin()) / rect.width
                             : (local.y - rect.yMin()) / rect.height;
    // A touch a quarter of the way along gives 0.25, or 0.75 when inverted. Past the ends t falls
    // below 0 or exceeds 1, as it isn't clamped here.
    if (IsInverted()) {
        t = 1.0f - t;
    }
    return t;
}

void UISlider::OnPress(bool pressed) {
    if (pressed) {
        Set(ValueAt(UICamera::currentTouchPosition()), true);
    } else if (_dragged) {
        _dragged = false;
    }
}

void UISlider::OnDragStart(const engine::Vector2& screenPosition) {
    _dragged = true;
    Set(ValueAt(screenPosition), true);
}

void UISlider::OnDrag(const engine::Vector2& screenPosition, const engine::Vector2& delta) {
    (void)delta;
    Set(ValueAt(screenPosition), true);
}

void UISlider::OnDragEnd() {
    onDragFinished.Execute();
}

}  // namespace orv::toolkit
