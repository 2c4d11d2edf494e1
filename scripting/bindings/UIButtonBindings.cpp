/*
 * Binds the toolkit's button, with its colours, enabled state and click callbacks. Scripts can
 * reach the callback list through onClick but not replace it, and can add or remove single
 * callbacks by a numeric handle.
 */
#include "scripting/bind/EngineValues.h"
#include "scripting/bindings/EventListShared.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIButton.h"

namespace orv {

void BindUIButton(bind::Registry& registry) {
    using toolkit::UIButton;
    registry.Class<UIButton>("UIButton", "Raises its clicks; tints its target while pressed.")
        .ReadOnly("onClick", EventListOf(&UIButton::onClick),
                  "Its click callbacks (OrvUtils.AddEventDelegate).")
        .Property("isEnabled", &UIButton::isEnabled, &UIButton::SetIsEnabled,
                  "A disabled button raises nothing.")
        .Property("hover", &UIButton::hover, "Colour while hovered.")
        .Property("pressed", &UIButton::pressed, "Colour while pressed.")
        .Property("disabledColor", &UIButton::disabledColor, "Colour while disabled.")
        .Property("duration", &UIButton::duration, "Seconds of a colour change.")
        .Method(
            "AddOnClick",
            [](UIButton& b, std::function<void()> callback, bool oneShot) {
                // The handle leaves as a double, the number type scripts use. A double holds whole
                // numbers exactly up to 2^53, so handle 7 goes out as 7.0 and comes back as 7.
                return static_cast<double>(b.onClick.Add(std::move(callback), oneShot));
            },
            "Adds a click callback; returns its handle.")
        .Method(
            "RemoveOnClick",
            [](UIButton& b, double handle) {
                // Expects a number that AddOnClick of the same button returned; the result of the
                // list's Remove is passed on to the script.
                return b.onClick.Remove(static_cast<EventHandle>(handle));
            },
            "Removes a click callback by its handle.")
        .Method("SetButtonText", &UIButton::SetButtonText,
                "Sets its label's text (style 1: also label_display).");
}

}  // namespace orv
