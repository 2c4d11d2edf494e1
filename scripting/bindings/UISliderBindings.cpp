/*
 * Exposes the end of a slider drag to scripts, both as a callback list and through a method that
 * adds to that same list; the slider's value is not bound here.
 */
#include "scripting/bindings/EventListShared.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UISlider.h"

namespace orv {

void BindUISlider(bind::Registry& registry) {
    using toolkit::UISlider;
    registry.Class<UISlider>("UISlider", "A progress bar the player drags.")
        .ReadOnly("onDragFinished", EventListOf(&UISlider::onDragFinished),
                  "Its drag-finished callbacks.")
        .Method(
            "AddOnDragFinished",
            [](UISlider& s, std::function<void()> callback) {
                // Returned as a double so the handle fits a Lua number.
                return static_cast<double>(s.onDragFinished.Add(std::move(callback)));
            },
            "Adds a callback for the end of a drag; returns its handle.");
}

}  // namespace orv
