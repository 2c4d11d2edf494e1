/*
 * Gives scripts a progress bar whose value is written through SetValue, so a script's change takes
 * the path that raises the callbacks. The onChange list and AddOnChange reach the same C++ list.
 */
#include "scripting/bindings/EventListShared.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIProgressBar.h"

namespace orv {

void BindUIProgressBar(bind::Registry& registry) {
    using toolkit::UIProgressBar;
    registry.Class<UIProgressBar>("UIProgressBar", "A bar showing a value 0..1.")
        .ReadOnly("onChange", EventListOf(&UIProgressBar::onChange),
                  "Its change callbacks (OrvUtils.AddEventDelegate).")
        .Property(
            "value", &UIProgressBar::value, &UIProgressBar::SetValue,
            "Its value; a change raises the change callbacks once the bar has started (a value "
            "set before its first frame is drawn then, without callbacks).")
        .Method("Set", &UIProgressBar::Set,
                "Sets the value, raising the change callbacks when notify and the value changes "
                "on a started bar.")
        .Method(
            "AddOnChange",
            [](UIProgressBar& b, std::function<void()> callback) {
                // The handle travels as a double because that is what a Lua number holds; whole
                // numbers stay exact up to 2^53. The callback is moved in, so the list becomes its
                // holder.
                return static_cast<double>(b.onChange.Add(std::move(callback)));
            },
            "Adds a change callback; returns its handle.")
        .Method("ForceUpdate", &UIProgressBar::ForceUpdate, "Redraws the bar for its value.");
}

}  // namespace orv
