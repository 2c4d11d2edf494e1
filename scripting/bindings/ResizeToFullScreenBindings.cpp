/*
 * Lets scripts read and replace the widget that a ResizeToFullScreen component sizes, using
 * lambdas because the field is a reference wrapper whose Get yields the plain pointer that scripts
 * exchange.
 */
#include "scripting/bind/ObjectStack.h"
#include "scripting/bindings/Bindings.h"
#include "toolkit/UIWidget.h"
#include "ui/layout/ResizeToFullScreen.h"

namespace orv {

void BindResizeToFullScreen(bind::Registry& registry) {
    using ui::ResizeToFullScreen;
    registry
        .Class<ResizeToFullScreen>("ResizeToFullScreen",
                                   "Sizes a widget to cover the screen, keeping its aspect.")
        .Property(
            "widget", [](const ResizeToFullScreen& self) { return self.widget.Get(); },
            [](ResizeToFullScreen& self, toolkit::UIWidget* w) { self.widget = w; },
            "The widget to size; nil: the one on this object.");
}

}  // namespace orv
