/*
 * Binds the panel that draws and clips widgets. Depth, alpha and clip offset are assigned through
 * setters, while the clip mode is checked and then written to the field. The final region and
 * world corners are results, open to reading only.
 */
#include <vector>

#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIPanel.h"

namespace orv {

void BindUIPanel(bind::Registry& registry) {
    using toolkit::UIPanel;
    // A base region with centre (0, 0) and size 400 by 300, moved by an offset of (0, -50), gives
    // a final region with centre (0, -50) and the same size.
    registry.Class<UIPanel>("UIPanel", "Draws the widgets below it, clipped to its region.")
        .Property("depth", &UIPanel::depth, &UIPanel::SetDepth, "Its order among panels.")
        .Property("sortingOrder", &UIPanel::sortingOrder, "Sorting order of its draw calls.")
        .Property("alpha", &UIPanel::alpha, &UIPanel::SetAlpha, "Opacity of all its widgets.")
        .Property(
            "clipping", [](const UIPanel& p) { return static_cast<int>(p.clipping); },
            [](UIPanel& p, int c) {
                // The accepted modes are not consecutive, so a range check would let 1 and 2
                // through. Any number other than these three leaves the mode as it was, without an
                // error.
                if (c == 0 || c == 3 || c == 4) {
                    p.clipping = static_cast<toolkit::Clipping>(c);
                }
            },
            "0 none, 3 soft clip, 4 constrain without clipping.")
        .Property("clipSoftness", &UIPanel::clipSoftness, "Soft edge width in pixels.")
        .Property("baseClipRegion", &UIPanel::baseClipRegion, "Centre x, y and size w, h.")
        .Property("clipOffset", &UIPanel::clipOffset, &UIPanel::SetClipOffset,
                  "Moves the clip region.")
        .ReadOnly("finalClipRegion", &UIPanel::finalClipRegion, "The region with its offset.")
        .ReadOnly(
            "worldCorners",
            [](const UIPanel& x) {
                // Held in a local so that begin and end below belong to the same container. The
                // script gets a copy, which does not follow later changes of the panel.
                auto c = x.worldCorners();
                return std::vector<engine::Vector3>(c.begin(), c.end());
            },
            "The region's corners in world space.")
        .Method("GetViewSize", &UIPanel::GetViewSize, "The clip region's size, or the screen's.")
        .Static(
            "Find", [](engine::Transform* t) { return UIPanel::Find(t); },
            "The nearest panel on the transform or its ancestors.");
}

}  // namespace orv
