/*
 * Exposes the scaling inputs of a UI root as writable members and its results as read-only values,
 * so scripts steer the scale only through the inputs.
 */
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIRoot.h"

namespace orv {

void BindUIRoot(bind::Registry& registry) {
    using toolkit::UIRoot;
    // pixelSizeAdjustment turns screen distances into UI distances: at 2, a drag of 10 screen
    // pixels covers 20 UI pixels.
    registry.Class<UIRoot>("UIRoot", "Scales a UI hierarchy to the screen.")
        .Property("manualWidth", &UIRoot::manualWidth, "Design width (constrained).")
        .Property("manualHeight", &UIRoot::manualHeight, "Design height (constrained).")
        .Property("fitWidth", &UIRoot::fitWidth, "Keeps the design width on narrow screens.")
        .Property("ignoreScalingOnResize", &UIRoot::ignoreScalingOnResize,
                  "Keeps its first scale when the screen is resized.")
        .ReadOnly("activeHeight", &UIRoot::activeHeight, "Its height in UI pixels.")
        .ReadOnly("pixelSizeAdjustment", &UIRoot::pixelSizeAdjustment,
                  "UI pixels per screen pixel.");
}

}  // namespace orv
