/*
 * Binds the component that turns touches into toolkit events. The layer mask and drag threshold
 * belong to an instance, whereas the hit queries and the selected object are static and need none.
 */
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UICamera.h"

namespace orv {

void BindUICamera(bind::Registry& registry) {
    using toolkit::UICamera;
    // IsOverUI and isOverUI differ just in the case of the first letter: the function tests a
    // given screen point, the read-only property asks about the current touches.
    registry.Class<UICamera>("UICamera", "Turns touches into the toolkit's events.")
        .Property("eventReceiverMask", &UICamera::eventReceiverMask, "Layers that take events.")
        .Property("touchDragThreshold", &UICamera::touchDragThreshold,
                  "Pixels a touch moves before it drags.")
        .Static(
            "IsOverUI", [](const engine::Vector2& p) { return UICamera::IsOverUI(p); },
            "Whether a screen point is over a touch target.")
        .StaticReadOnly(
            "isOverUI", [] { return UICamera::isOverUI(); }, "Whether any touch is over the UI.")
        .StaticReadOnly(
            "selectedObject", [] { return UICamera::selectedObject(); }, "The selected object.");
}

}  // namespace orv
