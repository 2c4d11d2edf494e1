#include "scripting/bindings/EventListShared.h"
#include "scripting/bindings/ToolkitBindings.h"
#include "toolkit/UIProgressBar.h"

namespace orv {

void BindUIProgressBar(bind::Registry& registry) {
    using toolkit::UIProgressBar;
    registry.Class<UIProgressBar>("UIProgressBar", "A bar showing a value 0..1.")
        .ReadOnly("onChange", EventListOf(&UIProgressBar::onChange),
                  "Its change callbacks (OrvUtils.AddEventDelegate).")
        .Property("value", &UIProgressBar::value, &UIProgressBar::SetValue,
                  "Its value; setting it raises the change callbacks.")
        .Method("Set", &UIProgressBar::Set,
                "Sets the value, raising the change callbacks when notify.")
        .Method(
            "AddOnChange",
            [](UIProgressBar& b, std::function<void()> callback) {
                return static_cast<double>(b.onChange.Add(std::move(callback)));
            },
            "Adds a change callback; returns its handle.")
        .Method("ForceUpdate", &UIProgressBar::ForceUpdate, "Redraws the bar for its value.");
}

}  // namespace orv
