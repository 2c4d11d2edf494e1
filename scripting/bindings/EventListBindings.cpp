/*
 * Lets scripts manage the callbacks of a widget's event list through an EventListRef. Each
 * operation first asks Get for the list and answers a null with a neutral result, so a script may
 * keep the reference longer than the widget lives.
 */
#include "scripting/bindings/EventListShared.h"
#include "scripting/bindings/ToolkitBindings.h"

namespace orv {

void BindEventList(bind::Registry& registry) {
    registry
        .Shared<EventListRef>("A widget's list of callbacks (a click, a change, a tween's end).")
        .Method(
            "Add",
            [](EventListRef& ref, std::function<void()> callback, std::optional<bool> oneShot) {
                toolkit::EventList* list = ref.Get();
                // The handle travels as a double, and 0 means nothing was added, either because
                // the owner is gone or because the callback is empty.
                return list && callback ? static_cast<double>(list->Add(std::move(callback),
                                                                        oneShot.value_or(false)))
                                        : 0.0;
            },
            "Adds a callback (removed after one call when oneShot); returns its handle, 0 when its "
            "widget is gone.")
        .Method(
            "Remove",
            [](EventListRef& ref, double handle) {
                toolkit::EventList* list = ref.Get();
                // The cast reverses the conversion made in Add; a missing list gives false.
                return list && list->Remove(static_cast<EventHandle>(handle));
            },
            "Removes a callback by its handle.")
        .Method(
            "Clear",
            [](EventListRef& ref) {
                if (toolkit::EventList* list = ref.Get()) {
                    list->Clear();
                }
            },
            "Removes every callback.")
        .ReadOnly(
            "Count",
            [](const EventListRef& ref) {
                toolkit::EventList* list = ref.Get();
                return list ? list->Count() : 0;
            },
            "The number of callbacks; 0 when its widget is gone.");
}

}  // namespace orv
