/*
 * Lets scripts set the limits of a scroll view's content and move that content by an offset.
 */
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/Bindings.h"
#include "ui/layout/MyScrollView.h"

namespace orv {

void BindMyScrollView(bind::Registry& registry) {
    using ui::MyScrollView;
    // Setting minXY_ or maxXY_ does not call MoveRelative here, so a script that tightens the
    // limits moves the content itself if it has to follow.
    registry
        .Class<MyScrollView>("MyScrollView", "A scroll view whose content stays in a rectangle.")
        .Property("minXY_", &MyScrollView::minXY_, "Lower limits of the content position.")
        .Property("maxXY_", &MyScrollView::maxXY_, "Upper limits of the content position.")
        .Method("MoveRelative", &MyScrollView::MoveRelative,
                "Moves the content by an offset, clamped to the limits.");
}

}  // namespace orv
