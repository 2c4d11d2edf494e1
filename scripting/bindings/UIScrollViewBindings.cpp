/*
 * Lets scripts configure, query and drive a scroll view. The drag settings and the two scroll bars
 * are bound as members, the state of a drag is read-only, and moving the content goes through
 * methods. Content that changes size has to be measured again with InvalidateBounds, since the box
 * it had before no longer fits it.
 */
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIScrollView.h"

namespace orv {

void BindUIScrollView(bind::Registry& registry) {
    using toolkit::UIScrollView;
    // The bounds reader takes a non-const scroll view, unlike the movement reader, so asking for
    // the box is not promised to leave the object untouched. SetDragAmount works in fractions,
    // MoveRelative in local units: 0.5 on an axis means halfway along it, whatever the content's
    // size.
    registry.Class<UIScrollView>("UIScrollView", "Drags move a clipping panel's content inside it.")
        .Property(
            "movement", [](const UIScrollView& s) { return static_cast<int>(s.movement); },
            [](UIScrollView& s, int m) {
                // The bounds follow the three documented movements; a number such as 3 is ignored
                // and the present movement stays. A new movement needs a higher upper bound here.
                if (m >= 0 && m <= 2) {
                    // Writes the member directly, so the change itself neither moves the content
                    // nor updates the scroll bars.
                    s.movement = static_cast<toolkit::Movement>(m);
                }
            },
            "0 horizontal, 1 vertical, 2 unrestricted.")
        .Property("restrictWithinPanel", &UIScrollView::restrictWithinPanel,
                  "Springs the content back inside the panel.")
        .Property("disableDragIfFits", &UIScrollView::disableDragIfFits,
                  "No dragging when the content fits.")
        .Property("momentumAmount", &UIScrollView::momentumAmount,
                  "How much of the release speed carries on.")
        .Property("horizontalScrollBar", &UIScrollView::horizontalScrollBar,
                  "The bar that shows and sets the horizontal position.")
        .Property("verticalScrollBar", &UIScrollView::verticalScrollBar,
                  "The bar that shows and sets the vertical position.")
        .ReadOnly("panel", &UIScrollView::panel, "The clipping panel it scrolls.")
        .ReadOnly(
            "bounds", [](UIScrollView& s) { return s.bounds(); },
            "The content's box in the panel's space.")
        .ReadOnly("shouldMove", &UIScrollView::shouldMove, "Whether the content can move.")
        .ReadOnly("isDragging", &UIScrollView::isDragging, "Whether a drag is on.")
        .ReadOnly("currentMomentum", &UIScrollView::currentMomentum, "The speed it carries on.")
        .Method("InvalidateBounds", &UIScrollView::InvalidateBounds,
                "Measures the content again (it changed).")
        .Method("MoveRelative", &UIScrollView::MoveRelative, "Moves the content by a local offset.")
        .Method("RestrictWithinBounds", &UIScrollView::RestrictWithinBounds,
                "Moves the content back inside (instantly or springing); false when it was.")
        .Method("SetDragAmount", &UIScrollView::SetDragAmount,
                "Scrolls to a position 0..1 on each axis (0: top left).")
        .Method("ResetPosition", &UIScrollView::ResetPosition, "Scrolls to the top left.")
        .Method("UpdateScrollbars", &UIScrollView::UpdateScrollbars,
                "Shows the position in the scroll bars.");
}

}  // namespace orv
